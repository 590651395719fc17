#include "JniSupport.h"

#include "Mutf8.h"

namespace {

jfieldID FindIntField(JNIEnv* env, jclass cls, const char* name) {
  jfieldID id = env->GetFieldID(cls, name, "I");
  // A missing field leaves NoSuchFieldError pending; callers get a result code.
  if (id == nullptr) env->ExceptionClear();
  return id;
}

}  // namespace

bool GetDescriptorNumber(JNIEnv* env, jobject fd, int* number) {
  jclass cls = env->FindClass("java/io/FileDescriptor");
  if (cls == nullptr) {
    env->ExceptionClear();
    return false;
  }
  jfieldID id = FindIntField(env, cls, "descriptor");
#ifndef __ANDROID__
  // OpenJDK keeps the number in "fd".
  if (id == nullptr) id = FindIntField(env, cls, "fd");
#endif
  env->DeleteLocalRef(cls);
  if (id == nullptr || fd == nullptr) return false;
  *number = env->GetIntField(fd, id);
  return true;
}

jstring NewStringFromText(JNIEnv* env, const char* text) {
  return WithModifiedUtf8(
      text, [env](const char* valid) { return env->NewStringUTF(valid); }, jstring{nullptr});
}
