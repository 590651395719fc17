// Linked to both libraries through their imported (or ALIAS) targets: it
// runs only if the loader finds them, and names one JNI function of each.
#include <cstdio>

extern "C" {
// Declared only to be linked against; never called (a JNI function needs a JVM).
void Java_com_corvane_contact_util_phonenuminfo_Dialmark_ReleaseNative();
void Java_com_corvane_contact_util_pinyinlib_Glyphtone_Release();
}

using Function = void (*)();
// Volatile, so that the compiler keeps the references and the linker the libraries.
Function volatile dialmark = &Java_com_corvane_contact_util_phonenuminfo_Dialmark_ReleaseNative;
Function volatile glyphtone = &Java_com_corvane_contact_util_pinyinlib_Glyphtone_Release;

int main() {
  bool linked = dialmark != nullptr && glyphtone != nullptr;
  std::printf("Dialmark %s, Glyphtone %s\n", dialmark != nullptr ? "linked" : "missing",
              glyphtone != nullptr ? "linked" : "missing");
  return linked ? 0 : 1;
}
