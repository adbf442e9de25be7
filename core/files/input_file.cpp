// What InputFile does alike on every system: the message of a failed opening.
#include <string>

#include "errors.h"
#include "input_file.h"

namespace tarnelo {

void InputFile::RaiseOpenError() const {
  if (!notRegular_.empty()) {
    throw ConversionError(std::string("cannot read ") + role_ + " " + DescribeFile(path_) +
                          ": it is " + notRegular_ + ", not a regular file");
  }
  RaiseFileError("open", role_, path_, openError_);
}

}  // namespace tarnelo
