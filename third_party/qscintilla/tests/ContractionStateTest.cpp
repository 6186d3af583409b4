// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include <cstddef>
#include <memory>
#include <string>

// Scintilla's headers need the ones they use before them.
#include "Position.h"

#include "ContractionState.h"

#include <gtest/gtest.h>

// Scintilla's table of lines on screen inserts many lines at once where it took them one by one:
// a count of none or fewer, which the loop it replaced never entered, changes nothing either.
namespace {

struct NoLines {
    bool tableBuilt; // a line made taller builds the table; until then it only counts lines
    Sci::Line count;
};

class InsertNoLines : public testing::TestWithParam<NoLines> {};

TEST_P(InsertNoLines, LeavesTheLinesAsTheyWere)
{
    const std::unique_ptr<Scintilla::IContractionState> state =
        Scintilla::ContractionStateCreate(false);
    state->InsertLines(0, 4);
    if (GetParam().tableBuilt)
        state->SetHeight(2, 3);
    const Sci::Line displayed = state->LinesDisplayed();
    state->InsertLines(1, GetParam().count);
    EXPECT_EQ(state->LinesInDoc(), 5);
    EXPECT_EQ(state->LinesDisplayed(), displayed);
    EXPECT_EQ(state->DisplayFromDoc(4), displayed - 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, InsertNoLines,
                         testing::Values(NoLines{false, 0}, NoLines{false, -1}, NoLines{false, -3},
                                         NoLines{true, 0}, NoLines{true, -1}, NoLines{true, -3}),
                         [](const testing::TestParamInfo<NoLines>& info) {
                             return std::string(info.param.tableBuilt ? "Table" : "Count") +
                                    (info.param.count < 0 ? "Minus" : "") +
                                    std::to_string(info.param.count < 0 ? -info.param.count
                                                                        : info.param.count);
                         });

} // namespace
