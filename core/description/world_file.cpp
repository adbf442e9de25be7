/*
 * Places a raw file's grid from the six numbers of a world file, unless a placement is known
 * already. DescribeWorldFile tries the candidate names until one yields text, and ParseWorldFile
 * checks the numbers and turns the y step into a positive height. The result goes to TakePlacement
 * as edges, not centres. A projection beside the file is looked for only once there is a placement
 * and still no coordinate system.
 */
#include "world_file.h"

#include <cmath>

#include "described_facts.h"
#include "errors.h"
#include "header_text.h"
#include "number_text.h"
#include "neighbour_files.h"
#include "small_text_file.h"

namespace tarnelo {


namespace {

[[noreturn]] void Refuse(const std::string& path, int line, const std::string& problem) {
  throw ConversionError("world file " + DescribeFile(path) + ", line " + IntToStr(line) + ": " +
                        problem);
}

}  // namespace

WorldFile ParseWorldFile(std::string_view original, const std::string& path) {
  const std::string lines = WithNewlineEnds(original);
  std::string_view text = WithoutByteOrderMark(lines);
  double terms[6] = {};
  int line = 0;
  int found = 0;
  while (found < 6) {
    if (text.empty()) {
      throw ConversionError("world file " + DescribeFile(path) + " holds " + IntToStr(found) +
                            " of the six numbers it needs");
    }
    // Blank lines count too, so a refusal in this loop names the line as an editor shows it.
    ++line;
    const std::size_t end = text.find('\n');
    std::string_view content = text.substr(0, end);
    // A last line without a newline gives npos, and npos + 1 wraps to 0: without its own case the
    // line would never be consumed and would be read again as the next number.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!content.empty() && IsBlank(content.front())) content.remove_prefix(1);
    while (!content.empty() && IsBlank(content.back())) content.remove_suffix(1);
    if (content.empty()) continue;
    const auto number = ParseWholeReal(content);
    if (!number || !std::isfinite(*number)) Refuse(path, line, QuotedExcerpt(content) + " is not a number");
    terms[found++] = *number;
  }
  const double xStep = terms[0], yStep = terms[3];
  if (terms[1] != 0 || terms[2] != 0) {
    throw ConversionError("world file " + DescribeFile(path) + " gives rotation terms " +
                          FloatToStr(terms[1]) + " and " + FloatToStr(terms[2]) +
                          " (lines 2 and 3); a rotated grid cannot be written as an ESRI ASCII grid");
  }
  if (!(xStep > 0)) Refuse(path, 1, "the cell width " + FloatToStr(xStep) + " is not above 0");
  if (!(yStep < 0)) {
    Refuse(path, 4, "the step between lines " + FloatToStr(yStep) +
                        " is not below 0: an ESRI ASCII grid's lines run from north to south");
  }
  // For 10, 0, 0, -10, 500005, 4000005 the cells are 10 by 10, and the edges DescribeWorldFile
  // makes of the centre are x 500000 and y 4000010.
  return WorldFile{path, xStep, -yStep, terms[4], terms[5]};
}

// A world file beside the raw file, and the ".prj" that goes with it, where
// nothing the file tells of itself places the grid.
void DescribeWorldFile(RawDescription& d, const RawFileRequest& given) {
  if (d.Placement) return;
  for (const std::string& name : WorldFileNames(d.Path)) {
    const std::string found = FindSideFile(name);
    if (found == d.Path) continue;
    const auto text = ReadSmallTextFile(found, "world file");
    // A name without text leads on to the next one, but text that does not parse throws and ends
    // the search.
    if (!text) continue;
    const WorldFile w = ParseWorldFile(*text, found);
    d.ReadPaths.push_back(found);
    if (d.Kind.empty()) d.Kind = "raw file with world file";
    // It names the upper-left cell's centre: the grid's edges lie half a
    // cell out.
    TakePlacement(d, given,
                  Fact<GridPlacement>{GridPlacement::UpperLeft(EdgeBelow(w.UpperLeftX, w.CellSize),
                                                               EdgeAbove(w.UpperLeftY, w.CellHeight),
                                                               w.CellSize, w.CellHeight),
                                      FactSource::WorldFile},
                  found, "world file " + DescribeFile(found), "lines 1 and 4");
    break;
  }
  if (!d.Placement || d.CoordinateSystem) return;
  TakeProjectionBeside(d);
}

}  // namespace tarnelo
