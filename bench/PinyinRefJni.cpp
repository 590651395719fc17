// Bench-only JNI library: the Java-side work of GetPinyinStr (the class
// lookup, the array, one string per reading) made from readings already in
// memory, as the yardstick for what our bridge adds. Never shipped.
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "Chinese2PinyinManager.h"
#include "JniSupport.h"

namespace {

int32_t gFirst = 0;
std::vector<std::vector<const char*>> gReadings;  // by code - gFirst

}  // namespace

extern "C" {

// Loads a dictionary with this library's own copy of the manager and keeps
// every reading of [first, last] as a flat table. 0 on success.
JNIEXPORT jint JNICALL Java_JniBenchRef_load(JNIEnv* env, jclass, jobject fd, jint offset, jint length,
                                            jint first, jint last) {
  int number = -1;
  if (!GetDescriptorNumber(env, fd, &number)) return -1;
  FILE* stream = fdopen(dup(number), "rb");
  if (stream == nullptr) return -1;
  Chinese2PinyinManager* m = Chinese2PinyinManager::Instance(stream, offset, length);
  if (m == nullptr || !m->Accepted()) return -1;
  gFirst = first;
  gReadings.assign(static_cast<size_t>(last - first + 1), {});
  for (int32_t code = first; code <= last; ++code) {
    for (const PinyinNode* n = m->GetPinyin(code); n != nullptr; n = n->pNext) {
      gReadings[static_cast<size_t>(code - first)].push_back(n->pStr);
    }
  }
  return 0;
}

JNIEXPORT jobjectArray JNICALL Java_JniBenchRef_fromMemory(JNIEnv* env, jclass, jint code) {
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return nullptr;
  const std::vector<const char*>& texts = gReadings[static_cast<size_t>(code - gFirst)];
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
  if (array == nullptr) return nullptr;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == nullptr) continue;
    jstring s = env->NewStringUTF(texts[i]);
    if (s == nullptr) return nullptr;
    env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
    env->DeleteLocalRef(s);
  }
  return array;
}

}  // extern "C"
