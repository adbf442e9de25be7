// The desktop program's conversion without its dialogs, for compare.sh: the
// same calls on ConversionState as the main window's run, with the answers
// the dialogs would give taken from the command line. The whole grid is held
// in memory, unlike tarnelo-convert, so the two can be timed and weighed
// against each other; for the same answers their outputs are byte-identical.
//   desktop_path INPUT LINES COLUMNS UNIT XLL YLL CELLSIZE OUTPUT
// The sample type comes from INPUT's name ("_m4.raw" or "_m2.raw"), as the
// Open dialog's filters give it; OUTPUT is written as named (no ".asc" added).
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "conversion_parameters.h"
#include "conversion_state.h"
#include "frame_size_file.h"
#include "georeference.h"
#include "number_text.h"

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "desktop_path: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) return Refuse("usage: desktop_path INPUT LINES COLUMNS UNIT XLL YLL CELLSIZE OUTPUT");
  const std::string input = argv[1];
  const auto type = tarnelo::SampleTypeForName(input);
  const auto lines = tarnelo::ParseWholeInt(argv[2]);
  const auto columns = tarnelo::ParseWholeInt(argv[3]);
  const auto unit = tarnelo::UnitFromName(argv[4]);
  const auto xll = tarnelo::ParseWholeReal(argv[5]);
  const auto yll = tarnelo::ParseWholeReal(argv[6]);
  const auto cellSize = tarnelo::ParseWholeReal(argv[7]);
  if (!type) return Refuse("\"" + input + "\" ends neither in \"_m4.raw\" nor in \"_m2.raw\"");
  if (!lines || !columns || *lines < 0 || *columns < 0)
    return Refuse("LINES and COLUMNS must be whole numbers, 0 or more");
  if (!unit) return Refuse("UNIT must be m, dm, cm or mm");
  if (!xll || !yll || !cellSize) return Refuse("XLL, YLL and CELLSIZE must be numbers");

  try {
    tarnelo::ConversionState state;
    state.CurrentFileName = input;
    state.InputPath = input;
    state.SidecarFileName = tarnelo::FrameSizeFileName(input);
    // The image size dialog's answer. The desktop program would also write it
    // to the frame-size file; here nothing but OUTPUT is written.
    state.LineCount = *lines;
    state.ColumnCount = *columns;

    state.LoadRawGrid(*type);
    // The desktop program shows the range in the scale dialog; the scan is
    // part of the time its run takes.
    const auto range = state.ScanValueRange();
    (void)range;
    state.ScaleDivisor = *unit;

    tarnelo::GeoreferenceRecord record;
    record.XMin = *xll;
    record.YMin = *yll;
    record.PixelSize = *cellSize;

    state.CurrentFileName = argv[8];
    state.OutputPath = argv[8];
    tarnelo::ConversionParameters parameters = state.Parameters(*type);
    parameters.Placement = tarnelo::PlacementOf(record);
    state.WriteAsciiGrid(parameters);
    state.FreeGrid();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "desktop_path: not enough memory\n");
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "desktop_path: %s\n", error.what());
    return 1;
  }
  return 0;
}
