// JNI bridge of com.corvane.contact.util.pinyinlib.Glyphtone: converts Java
// values, drives Chinese2PinyinManager and keeps no state of its own.
#include <android/log.h>
#include <jni.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Chinese2PinyinManager.h"
#include "GlyphtoneAnswers.h"
#include "Hangul.h"
#include "JniSupport.h"
#include "Scoped.h"

namespace {

const char kTag[] = "Glyphtone_Native";
constexpr int kVersionStamp = 3141000;

jobjectArray MessageArray(JNIEnv* env, jclass stringClass, const char* message) {
  jobjectArray array = env->NewObjectArray(1, stringClass, nullptr);
  if (array == nullptr) return nullptr;
  ScopedLocalRef<jstring> s(env, env->NewStringUTF(message));
  if (s.get() == nullptr) return nullptr;
  env->SetObjectArrayElement(array, 0, s.get());
  return array;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_corvane_contact_util_pinyinlib_Glyphtone_InitLib(JNIEnv* env, jclass, jobject fd,
                                                                                jint offset, jint length) {
  __android_log_print(ANDROID_LOG_INFO, kTag, "InitLib in ver=%d", kVersionStamp);
  int number = -1;
  if (!GetDescriptorNumber(env, fd, &number)) return -1;
  int duplicate = dup(number);
  ScopedFile stream(duplicate >= 0 ? fdopen(duplicate, "rb") : nullptr);
  if (stream.get() == nullptr) {
    int err = errno;
    // The line carries strerror's text; fdopen's errors are known codes, whose
    // texts are constant strings in glibc and bionic alike.
    __android_log_print(ANDROID_LOG_ERROR, kTag, "open file failed fd = %d , myfd = %d errno=%d %s", number,
                        duplicate, err, strerror(err));  // NOLINT(concurrency-mt-unsafe)
    if (duplicate >= 0) close(duplicate);
    return -1;
  }
  // A new manager takes the stream over; one already in place keeps its
  // dictionary, and the new stream is closed unused.
  const bool existed = Chinese2PinyinManager::sInstance != nullptr;
  Chinese2PinyinManager* manager = Chinese2PinyinManager::Instance(stream.get(), offset, length);
  if (!existed && manager != nullptr) (void)stream.release();
  __android_log_print(ANDROID_LOG_INFO, kTag, "InitLib out");
  return manager != nullptr && manager->Accepted() ? 0 : -1;
}

JNIEXPORT jobjectArray JNICALL Java_com_corvane_contact_util_pinyinlib_Glyphtone_GetPinyinStr(JNIEnv* env, jclass,
                                                                                             jint code) {
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return nullptr;
  Chinese2PinyinManager* manager = Chinese2PinyinManager::sInstance;
  if (manager == nullptr) return MessageArray(env, stringClass, kAnswerNotInitialised);
  const PinyinNode* head = manager->GetPinyin(code);
  if (head == nullptr) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "pMgr->GetPinyin(aCode) result NULL");
    return MessageArray(env, stringClass, kAnswerNotFound);
  }
  jsize count = 0;
  for (const PinyinNode* n = head; n != nullptr; n = n->pNext) ++count;
  jobjectArray array = env->NewObjectArray(count, stringClass, nullptr);
  if (array == nullptr) return nullptr;
  jsize i = 0;
  for (const PinyinNode* n = head; n != nullptr; n = n->pNext, ++i) {
    if (n->pStr == nullptr) continue;
    // Up to 255 readings: do not hold one local reference per reading.
    ScopedLocalRef<jstring> s(env, NewStringFromText(env, n->pStr));
    if (s.get() == nullptr) return nullptr;
    env->SetObjectArrayElement(array, i, s.get());
  }
  return array;
}

JNIEXPORT void JNICALL Java_com_corvane_contact_util_pinyinlib_Glyphtone_Release(JNIEnv*, jclass) {
  if (Chinese2PinyinManager::sInstance != nullptr) Chinese2PinyinManager::sInstance->Release();
}

JNIEXPORT jint JNICALL Java_com_corvane_contact_util_pinyinlib_Glyphtone_GetHanyul(JNIEnv*, jclass, jint code) {
  return GetHanyulInitial(code);
}

}  // extern "C"
