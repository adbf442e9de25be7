// The edge between the core and Windows: file names, UTF-8 everywhere in
// the program, become the UTF-16 ("wide") names the W calls take, since the
// narrow calls would read them in the local code page; and Windows' error
// codes become errno values, so that messages and IsMissing() read as they
// do on Linux. Built on Windows only.
#pragma once

#include <string>

namespace tarnelo {

// Throws ConversionError for text that is not UTF-8.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// The errno value closest to a GetLastError() code; EIO for the rest.
int ErrnoFromWindowsError(unsigned long code);

}  // namespace tarnelo
