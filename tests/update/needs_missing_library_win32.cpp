// A program that needs a library of its own, which the test leaves out of the package: Windows
// refuses to start it, as it would a release built against a library the player lacks.
__declspec(dllimport) int missing_library_answer();

int main() {
  return missing_library_answer();
}
