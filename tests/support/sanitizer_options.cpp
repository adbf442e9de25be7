// Linked into every test program. The out-of-memory tests need allocation
// failures reported as null, as the C++ library does, where
// AddressSanitizer would otherwise stop the program with a report.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
