#ifndef COMMON_SCOPED_H_
#define COMMON_SCOPED_H_

#include <jni.h>

#include <cstdio>

// Owners for the three resources the bridges and the data tool hand back by
// hand otherwise: each gives its resource back when the scope ends, unless
// release() handed it over first. None copies; none allocates.

// The modified UTF-8 characters of a Java string (GetStringUTFChars), given
// back with ReleaseStringUTFChars. get() is null for a null string and when
// the VM could not supply the characters.
class ScopedUtfChars {
 public:
  ScopedUtfChars(JNIEnv* env, jstring string)
      : pEnv(env), mString(string), pChars(string != nullptr ? env->GetStringUTFChars(string, nullptr) : nullptr) {}
  ~ScopedUtfChars() {
    if (pChars != nullptr) pEnv->ReleaseStringUTFChars(mString, pChars);
  }
  ScopedUtfChars(const ScopedUtfChars&) = delete;
  ScopedUtfChars& operator=(const ScopedUtfChars&) = delete;

  [[nodiscard]] const char* get() const { return pChars; }

 private:
  JNIEnv* pEnv;
  jstring mString;
  const char* pChars;
};

// A JNI local reference, deleted at the end of the scope: loops that make
// one object per step must not pile them up.
template <typename T>
class ScopedLocalRef {
 public:
  ScopedLocalRef(JNIEnv* env, T ref) : pEnv(env), mRef(ref) {}
  ~ScopedLocalRef() {
    if (mRef != nullptr) pEnv->DeleteLocalRef(mRef);
  }
  ScopedLocalRef(const ScopedLocalRef&) = delete;
  ScopedLocalRef& operator=(const ScopedLocalRef&) = delete;

  [[nodiscard]] T get() const { return mRef; }
  // Hands the reference over (to be returned to Java, say).
  [[nodiscard]] T release() {
    T ref = mRef;
    mRef = nullptr;
    return ref;
  }

 private:
  JNIEnv* pEnv;
  T mRef;
};

// A stream closed at the end of the scope unless release() handed it to
// its next owner. Streams here are read-only, so fclose loses nothing when
// it fails.
class ScopedFile {
 public:
  explicit ScopedFile(FILE* file) : pFile(file) {}
  ~ScopedFile() {
    if (pFile != nullptr) (void)fclose(pFile);
  }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;

  [[nodiscard]] FILE* get() const { return pFile; }
  [[nodiscard]] FILE* release() {
    FILE* file = pFile;
    pFile = nullptr;
    return file;
  }

 private:
  FILE* pFile;
};

#endif  // COMMON_SCOPED_H_
