// Bench-only JNI library: the Java-side work of GetPinyinStr (the class
// lookup, the array, one string per reading) made from readings already in
// memory, as the yardstick for what our bridge adds. Never shipped.
#include <jni.h>
#include <unistd.h>

#include <algorithm>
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

// The floor inside the harness's own process, so that the JNI figures are
// compared with it in one run: the mandated seeks and reads and nothing else.
#include <fcntl.h>

#include "Workload.h"

namespace {

// The workload in the directory that Java names.
bool ReadWorkloadAt(JNIEnv* env, jstring dir, Workload* w) {
  const char* chars = env->GetStringUTFChars(dir, nullptr);
  if (chars == nullptr) return false;
  bool ok = ReadWorkload(chars, w);
  env->ReleaseStringUTFChars(dir, chars);
  return ok;
}

struct Region {
  int fd;
  off_t offset;
  size_t length;
};

std::vector<Region> gMobile;  // the haoduan region of each mobile query
Region gCity, gCardtype, gArea;
std::vector<unsigned char> gFloorBuf;

// Like the library's: a duplicate of one descriptor per file, so that
// every read goes to a shared open file (whose position the kernel locks).
int SharedFd(const std::string& file) {
  static std::vector<std::pair<std::string, int>> opened;
  for (const auto& o : opened) {
    if (o.first == file) return dup(o.second);
  }
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  opened.emplace_back(file, fd);
  return dup(fd);
}

Region OpenRegion(const TableRegion& t) {
  return Region{SharedFd(t.file), static_cast<off_t>(t.offset), static_cast<size_t>(t.length)};
}

inline long SeekRead(const Region& r) {
  if (lseek(r.fd, r.offset, SEEK_SET) < 0) return -1;
  return static_cast<long>(read(r.fd, gFloorBuf.data(), r.length));
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_JniBenchRef_floorSetup(JNIEnv* env, jclass, jstring dir) {
  Workload w;
  if (!ReadWorkloadAt(env, dir, &w)) return -1;
  size_t most = 0;
  for (const TableRegion& t : w.tables) most = std::max(most, static_cast<size_t>(t.length));
  gFloorBuf.assign(most + 16, 0);
  gCity = OpenRegion(*w.Find(2));
  gCardtype = OpenRegion(*w.Find(1));
  gArea = OpenRegion(*w.Find(0));
  std::vector<std::pair<int32_t, Region>> byKey;
  for (const MobileQuery& q : w.mobile) {
    const Region* found = nullptr;
    for (const auto& k : byKey) {
      if (k.first == q.key) found = &k.second;
    }
    if (found == nullptr) {
      byKey.emplace_back(q.key, OpenRegion(*w.FindHaoduan(q.key)));
      found = &byKey.back().second;
    }
    gMobile.push_back(*found);
  }
  return static_cast<jint>(gMobile.size());
}

// `count` mobile floors from query `first` on; the sum of the bytes read.
JNIEXPORT jlong JNICALL Java_JniBenchRef_floorMobile(JNIEnv*, jclass, jint first, jint count) {
  long sum = 0;
  size_t i = static_cast<size_t>(first) % gMobile.size();
  for (jint k = 0; k < count; ++k) {
    sum += SeekRead(gMobile[i]) + SeekRead(gCity) + SeekRead(gCardtype);
    i = i + 1 == gMobile.size() ? 0 : i + 1;
  }
  return sum;
}

JNIEXPORT jlong JNICALL Java_JniBenchRef_floorFixed(JNIEnv*, jclass, jint, jint count) {
  long sum = 0;
  for (jint k = 0; k < count; ++k) sum += SeekRead(gArea);
  return sum;
}

}  // extern "C"

// Our own lookups run natively inside the JVM's process (this library's copy
// of the core), to tell the bridge's cost from that of living in the VM.
#include "Registry.h"

namespace {

std::vector<std::pair<std::string, int32_t>> gOursMobile;  // number, haoduan key
std::vector<std::string> gOursFixed;

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_JniBenchRef_nativeSetup(JNIEnv* env, jclass, jstring dir) {
  Workload w;
  if (!ReadWorkloadAt(env, dir, &w)) return -1;
  for (const TableRegion& t : w.tables) {
    int fd = SharedFd(t.file);
    if (InitFileHandler(t.kind, fd, static_cast<int32_t>(t.offset), static_cast<int32_t>(t.length), t.key) != 0) {
      return -1;
    }
  }
  for (const MobileQuery& q : w.mobile) {
    if (FindHaoduanFile(q.key) == nullptr) return -1;
    gOursMobile.emplace_back(q.number, q.key);
  }
  for (const FixedQuery& q : w.fixed) gOursFixed.push_back(q.areaText);
  return 0;
}

JNIEXPORT jlong JNICALL Java_JniBenchRef_nativeMobile(JNIEnv*, jclass, jint first, jint count) {
  long found = 0;
  size_t i = static_cast<size_t>(first) % gOursMobile.size();
  for (jint k = 0; k < count; ++k) {
    char* cardType = nullptr;
    char* city = nullptr;
    if (SearchMobileByKey(gOursMobile[i].second, gOursMobile[i].first.c_str(), &cardType, &city) == 1) ++found;
    delete[] cardType;
    delete[] city;
    i = i + 1 == gOursMobile.size() ? 0 : i + 1;
  }
  return found;
}

JNIEXPORT jlong JNICALL Java_JniBenchRef_nativeFixed(JNIEnv*, jclass, jint first, jint count) {
  long found = 0;
  size_t i = static_cast<size_t>(first) % gOursFixed.size();
  for (jint k = 0; k < count; ++k) {
    char* text = SearchAreaCode(gOursFixed[i].c_str());
    found += text != nullptr;
    delete[] text;
    i = i + 1 == gOursFixed.size() ? 0 : i + 1;
  }
  return found;
}

}  // extern "C"

namespace {

std::string gCardText, gCityText;

}  // namespace

extern "C" {

// The JNI calls of seachMobileNumNative around texts already in memory (a
// card type and a city of the workload): class, array, the number's
// characters, two strings.
JNIEXPORT jobjectArray JNICALL Java_JniBenchRef_mobileShape(JNIEnv* env, jclass, jstring number) {
  if (gCardText.empty()) {
    char* cardType = nullptr;
    char* city = nullptr;
    (void)SearchMobileByKey(gOursMobile[0].second, gOursMobile[0].first.c_str(), &cardType, &city);
    gCardText = cardType != nullptr ? cardType : "";
    gCityText = city != nullptr ? city : "";
    delete[] cardType;
    delete[] city;
  }
  jclass stringClass = env->GetObjectClass(number);
  jobjectArray result = env->NewObjectArray(2, stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  const char* chars = env->GetStringUTFChars(number, nullptr);
  env->ReleaseStringUTFChars(number, chars);
  jstring a = env->NewStringUTF(gCardText.c_str());
  env->SetObjectArrayElement(result, 0, a);
  env->DeleteLocalRef(a);
  jstring b = env->NewStringUTF(gCityText.c_str());
  env->SetObjectArrayElement(result, 1, b);
  env->DeleteLocalRef(b);
  return result;
}

}  // extern "C"

extern "C" {

// seachPhoneNumNative's JNI calls alone around a text in memory, with the
// number's characters taken by GetStringUTFChars (as the bridge does) or
// copied by GetStringUTFRegion into a local buffer, for comparison.
JNIEXPORT jstring JNICALL Java_JniBenchRef_fixedShapeChars(JNIEnv* env, jclass, jstring number) {
  const char* chars = env->GetStringUTFChars(number, nullptr);
  env->ReleaseStringUTFChars(number, chars);
  return env->NewStringUTF(gCityText.empty() ? "x" : gCityText.c_str());
}

JNIEXPORT jstring JNICALL Java_JniBenchRef_fixedShapeRegion(JNIEnv* env, jclass, jstring number) {
  char local[64] = {};
  const jsize units = env->GetStringLength(number);
  if (units < 21) env->GetStringUTFRegion(number, 0, units, local);
  return env->NewStringUTF(gCityText.empty() ? "x" : gCityText.c_str());
}

}  // extern "C"

extern "C" JNIEXPORT jstring JNICALL Java_JniBenchRef_fixedShapeCharsSync(JNIEnv* env, jclass cls, jstring number) {
  return Java_JniBenchRef_fixedShapeChars(env, cls, number);
}
