// The library that the program of needs_missing_library_win32.cpp needs and never finds.
__declspec(dllexport) int missing_library_answer() {
  return 0;
}
