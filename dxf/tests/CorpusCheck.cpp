// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

// Reads every .dxf file under the folders it is given, as a drawing program's users would open
// them, and checks what no file may do: crash or hang the reader (the test's time limit), give
// a candidate that is not a finite position, name a layer that is not there, read differently a
// second time, or read its first half as a whole drawing. Prints one line a file and a count.
// Usage: dxf_corpus_check FOLDER...   Ends 77 (skipped) when the folders hold no DXF file.
//        dxf_corpus_check --candidates FILE   prints the candidates of one file, one a line:
//        "circle x y diameter" or "point x y", or the error's kind (corpus_against_ezdxf.py).

#include "dxf/DxfReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* KindName(dxf::ErrorKind kind)
{
    switch (kind) {
    case dxf::ErrorKind::Dwg:
        return "Dwg";
    case dxf::ErrorKind::NotDxf:
        return "NotDxf";
    case dxf::ErrorKind::CutShort:
        return "CutShort";
    case dxf::ErrorKind::BadValue:
        return "BadValue";
    case dxf::ErrorKind::NoCircle:
        return "NoCircle";
    }
    return "?";
}

// What is wrong with one reading; empty when nothing is.
std::string Fault(const dxf::Drawing& drawing)
{
    for (const dxf::Candidate& c : drawing.candidates) {
        if (c.kind >= drawing.kinds.size())
            return "a candidate of a kind that is not listed";
        const dxf::CandidateKind& kind = drawing.kinds[c.kind];
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(kind.diameter) ||
            kind.diameter < 0)
            return "a candidate that is not finite";
        if (kind.layer >= drawing.layers.size())
            return "a candidate on a layer that is not listed";
        if (kind.point && kind.diameter != 0)
            return "a point with a diameter";
    }
    if (drawing.candidates.empty())
        return "success without a candidate";
    return {};
}

bool Same(const std::expected<dxf::Drawing, dxf::Error>& a,
          const std::expected<dxf::Drawing, dxf::Error>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return a.error().kind == b.error().kind && a.error().line == b.error().line;
    return a->candidates.size() == b->candidates.size() &&
           std::equal(a->candidates.begin(), a->candidates.end(), b->candidates.begin(),
                      [&](const dxf::Candidate& p, const dxf::Candidate& q) {
                          const dxf::CandidateKind &k = a->kinds[p.kind], &l = b->kinds[q.kind];
                          return p.x == q.x && p.y == q.y && k.diameter == l.diameter &&
                                 k.layer == l.layer && k.point == l.point;
                      });
}

std::string Check(const std::string& bytes, std::string& outcome)
{
    const auto reading = dxf::ReadDxf(bytes);
    if (reading) {
        outcome = std::to_string(reading->candidates.size()) + " candidates";
        if (std::string fault = Fault(*reading); !fault.empty())
            return fault;
    } else {
        outcome = KindName(reading.error().kind);
    }
    if (!Same(reading, dxf::ReadDxf(bytes)))
        return "a second reading differs";
    if (reading || reading.error().kind == dxf::ErrorKind::NoCircle) {
        const auto half = dxf::ReadDxf(std::string_view(bytes).substr(0, bytes.size() / 2));
        if (half || half.error().kind != dxf::ErrorKind::CutShort)
            return "its first half is not read as cut short";
    }
    return {};
}

} // namespace

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int PrintCandidates(const char* file)
{
    const auto reading = dxf::ReadDxf(ReadFile(file));
    if (!reading) {
        std::printf("error %s\n", KindName(reading.error().kind));
        return 0;
    }
    for (const dxf::Candidate& c : reading->candidates) {
        const dxf::CandidateKind& kind = reading->kinds[c.kind];
        if (kind.point)
            std::printf("point %.17g %.17g\n", c.x, c.y);
        else
            std::printf("circle %.17g %.17g %.17g\n", c.x, c.y, kind.diameter);
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--candidates")
        return PrintCandidates(argv[2]);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(argv[i], error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::string extension = it->path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (extension == ".dxf" && it->is_regular_file())
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::printf("no DXF file found\n");
        return 77;
    }
    std::map<std::string, int> outcomes;
    int faults = 0;
    for (const std::filesystem::path& file : files) {
        const std::string bytes = ReadFile(file);
        std::string outcome;
        const std::string fault = Check(bytes, outcome);
        std::printf("%s: %s%s%s\n", file.c_str(), outcome.c_str(), fault.empty() ? "" : ": FAULT ",
                    fault.c_str());
        ++outcomes[outcome.ends_with("candidates") ? "read" : outcome];
        faults += fault.empty() ? 0 : 1;
    }
    std::printf("%zu files:", files.size());
    for (const auto& [outcome, count] : outcomes)
        std::printf(" %s %d", outcome.c_str(), count);
    std::printf(", %d faults\n", faults);
    return faults == 0 ? 0 : 1;
}
