// What --info tells of a raw file: its facts gathered once, then told as
// text or as one JSON line.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "archive_contents.h"
#include "frame_suggestion.h"
#include "job.h"
#include "progress.h"
#include "raw_samples.h"

namespace tarnelo::cli {

struct RawFileReport {
  const Job* job = nullptr;
  // With a frame and a type: the file's size (-1: none, a pipe), the usual
  // void marker found among its samples when no no-data sample is known, and,
  // once scanned, its samples. Without a frame: the likely frames; with a
  // frame but no type: the likely types.
  bool frameKnown = false;
  bool typeKnown = false;
  std::int64_t size = -1;
  std::optional<double> voidMarker;
  std::optional<SampleStatistics> statistics;
  std::vector<FrameSuggestion> suggestions;
};

// The facts that need no pass over the samples (the file's size among them);
// the frame suggestions when no frame is known, the type suggestions when
// the frame is known but the type is not.
RawFileReport GatherReport(Job& job);
// The pass over the samples, with a frame and a type; a file too short for
// its frame fails here.
void ScanSamples(RawFileReport& report, const ConversionProgress& progress);

// The text, in two parts: what is known before the scan, so that a file the
// scan refuses still shows its sizes; then the scan's findings.
void TellFacts(const RawFileReport& report, std::ostream& out);
void TellStatistics(const RawFileReport& report, std::ostream& out);
// The whole report as one JSON object on one line.
void TellJson(const RawFileReport& report, std::ostream& out);

// What an archive among the inputs holds, member by member, told before the
// reports of its DEMs: what each is, and the commands that convert them.
void TellArchive(const ArchiveContents& contents, std::ostream& out);
void TellArchiveJson(const ArchiveContents& contents, std::ostream& out);

}  // namespace tarnelo::cli
