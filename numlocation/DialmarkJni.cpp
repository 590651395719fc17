// JNI bridge of com.corvane.contact.util.phonenuminfo.Dialmark: converts
// Java values, calls the registry, and nothing else.
#include <android/log.h>
#include <jni.h>
#include <unistd.h>

#include <cstdint>

#include "JniSupport.h"
#include "Registry.h"
#include "Scoped.h"

namespace {

constexpr int kNoDescriptor = 101;
const char kInitTag[] = "initFileHandlerNative";
const char kMobileTag[] = "seachMobileNumNative";

bool FitsInt32(jlong v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Sets element i to the text, or to "" when it is null. False when the VM
// could not make the string.
bool SetText(JNIEnv* env, jobjectArray array, jsize i, const char* text) {
  ScopedLocalRef<jstring> s(env, NewStringFromText(env, text != nullptr ? text : ""));
  if (s.get() == nullptr) return false;
  env->SetObjectArrayElement(array, i, s.get());
  return true;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_corvane_contact_util_phonenuminfo_Dialmark_initFileHandlerNative(
    JNIEnv* env, jclass, jint kind, jobject fd, jlong offset, jlong length, jint key) {
  int number = -1;
  if (!GetDescriptorNumber(env, fd, &number)) return kNoDescriptor;
  int duplicate = dup(number);
  __android_log_print(ANDROID_LOG_INFO, kInitTag, "1946");
  // Cutting a 64-bit offset or length to 32 bits would read another region.
  if (!FitsInt32(offset) || !FitsInt32(length)) {
    if (duplicate >= 0) close(duplicate);
    return kRefused;
  }
  return InitFileHandler(kind, duplicate, static_cast<int32_t>(offset), static_cast<int32_t>(length), key);
}

JNIEXPORT jstring JNICALL Java_com_corvane_contact_util_phonenuminfo_Dialmark_seachPhoneNumNative(
    JNIEnv* env, jclass, jstring number) {
  if (number == nullptr) return env->NewStringUTF("");
  char* text = nullptr;
  {
    ScopedUtfChars chars(env, number);
    if (chars.get() == nullptr) return nullptr;
    text = SearchAreaCode(chars.get());
  }  // the characters go back right after the lookup
  jstring result = NewStringFromText(env, text != nullptr ? text : "");
  delete[] text;
  return result;
}

JNIEXPORT jobjectArray JNICALL Java_com_corvane_contact_util_phonenuminfo_Dialmark_seachMobileNumNative(
    JNIEnv* env, jclass, jstring number, jint key) {
  // String is final, so the number's own class is the element class: no
  // FindClass name lookup on every call.
  ScopedLocalRef<jclass> stringClass(env,
                                     number != nullptr ? env->GetObjectClass(number) : env->FindClass("java/lang/String"));
  if (stringClass.get() == nullptr) return nullptr;
  ScopedLocalRef<jobjectArray> result(env, env->NewObjectArray(2, stringClass.get(), nullptr));
  if (result.get() == nullptr) return nullptr;

  char* cardType = nullptr;
  char* city = nullptr;
  int searched = 0;
  {
    // A null number is looked up under its key all the same: a missing table is logged.
    ScopedUtfChars chars(env, number);
    if (number != nullptr && chars.get() == nullptr) return nullptr;
    searched = SearchMobileByKey(key, chars.get(), &cardType, &city);
  }  // the characters go back right after the lookup
  if (searched == kNoHaoduanTable) {
    __android_log_print(ANDROID_LOG_INFO, kMobileTag, "not found  haoduan init file with %d", key);
  }
  bool ok = SetText(env, result.get(), 0, cardType) && SetText(env, result.get(), 1, city);
  delete[] cardType;
  delete[] city;
  return ok ? result.release() : nullptr;
}

JNIEXPORT void JNICALL Java_com_corvane_contact_util_phonenuminfo_Dialmark_ReleaseNative(JNIEnv*, jclass) {
  __android_log_print(ANDROID_LOG_INFO, kMobileTag, "ReleaseNative Start");
  Release();
  __android_log_print(ANDROID_LOG_INFO, kMobileTag, "ReleaseNative End");
}

}  // extern "C"
