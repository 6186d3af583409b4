#include "dxf/DxfReader.h"

#include <gtest/gtest.h>

namespace {

TEST(MillimetresPer, EachUnit)
{
    EXPECT_EQ(dxf::MillimetresPer(dxf::Units::Inch), 25.4);
    EXPECT_EQ(dxf::MillimetresPer(dxf::Units::Unitless), 0);
}

} // namespace
