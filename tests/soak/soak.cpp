// Soak of both JNI libraries in a real JVM: 100,000 mixed lookups and 10,000
// register/release and InitLib/Release cycles through the Java classes'
// native methods, after which the process holds the descriptors and memory
// it held before. Prints the figures; fails past the bounds.
//
//   soak_jni <class path> <library path> [cycles]
#include <jni.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "Coding.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#endif
#ifdef SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Bounds after the soak, against the figures after one warm-up round: no
// descriptor more, and less heap and resident growth than one leaked
// stream or reading list per cycle would cause (10,000 cycles).
constexpr long kMaxHeapGrowth = 256 * 1024;
constexpr long kMaxRssGrowth = 4 * 1024 * 1024;

struct Usage {
  int fds;
  long rssBytes;
  long heapBytes;
};

// Descriptors on the asset file, found by device and inode: the JVM opens
// and closes descriptors of its own at any moment (jars, /proc and cgroup
// files), so only those on the asset, the app's own and the libraries'
// duplicates of it, hold still between two measurements.
dev_t gAssetDev = 0;
ino_t gAssetIno = 0;

int OpenDescriptors() {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  const int own = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
    const std::string link = std::string("/proc/self/fd/") + e->d_name;
    struct stat st;
    // A descriptor closed since it was listed is not one on the asset.
    if (stat(link.c_str(), &st) == 0 && st.st_dev == gAssetDev && st.st_ino == gAssetIno) ++n;
  }
  closedir(dir);
  return n;
}

long ResidentBytes() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof(line), f) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb * 1024;
}

long HeapBytes() {
#ifdef SOAK_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
  struct mallinfo2 mi = mallinfo2();
  return static_cast<long>(mi.uordblks + mi.hblkhd);
#endif
}

Usage Measure() { return Usage{OpenDescriptors(), ResidentBytes(), HeapBytes()}; }

FILE* gLog = nullptr;  // where standard error goes during the rounds

// Fails the run on standard output, with the last log lines if any.
[[noreturn]] void Die(const char* what) {
  if (gLog != nullptr) {
    std::fflush(gLog);
    const long end = std::ftell(gLog);
    std::fseek(gLog, end > 4096 ? end - 4096 : 0, SEEK_SET);
    char chunk[4096];
    const size_t n = std::fread(chunk, 1, sizeof(chunk), gLog);
    std::fwrite(chunk, 1, n, stdout);
  }
  std::printf("soak: FAIL %s\n", what);
  std::fflush(stdout);
  _exit(1);
}

// --- the asset: every table and the dictionary at a non-zero offset -------

struct Asset {
  std::string bytes;
  int32_t areaOff, areaLen, cardOff, cardLen, cityOff, cityLen, haoOff, haoLen, dictOff, dictLen;
};

Asset MakeAsset() {
  Asset a;
  std::string& s = a.bytes;
  s.assign(37, '\x5A');  // what precedes the tables in an app's asset file
  a.areaOff = static_cast<int32_t>(s.size());
  for (int code = 10; code < 1000; code += 7) {
    AppendFixed32LE(&s, code);
    s += "area-" + std::to_string(code) + "\r\n";
  }
  a.areaLen = static_cast<int32_t>(s.size()) - a.areaOff;
  a.cardOff = static_cast<int32_t>(s.size());
  for (int code = 0; code < 40; ++code) {
    for (int flag = 0; flag < 2; ++flag) {
      s.push_back(static_cast<char>(code));
      s.push_back(static_cast<char>(flag));
      s += "card-" + std::to_string(code) + "-" + std::to_string(flag) + "\r\n";
    }
  }
  a.cardLen = static_cast<int32_t>(s.size()) - a.cardOff;
  a.cityOff = static_cast<int32_t>(s.size());
  for (int city = 0; city < 1024; city += 3) {
    s.push_back(static_cast<char>(city >> 8));
    s.push_back(static_cast<char>(city & 0xFF));
    s += "\xE5\x9F\x8E" + std::to_string(city) + "\r\n";  // "城" and the number
  }
  a.cityLen = static_cast<int32_t>(s.size()) - a.cityOff;
  a.haoOff = static_cast<int32_t>(s.size());
  for (int seg = 0; seg < 10000; seg += 2) {
    const int city = (seg * 3) % 1024;
    const uint64_t v = (static_cast<uint64_t>(seg) << 26) | (static_cast<uint64_t>(city) << 16) |
                       (static_cast<uint64_t>(seg & 1 ? 1 : 0) << 8) | static_cast<uint64_t>(seg % 40);
    for (int i = 4; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
  }
  a.haoLen = static_cast<int32_t>(s.size()) - a.haoOff;
  s.append(11, '\0');

  // Dictionary: 4 sections of 64 characters from U+4E00 on, 1 to 4 readings.
  a.dictOff = static_cast<int32_t>(s.size());
  std::string d;
  const int sections = 4;
  const int perSection = 64;
  AppendFixed32LE(&d, 1);
  AppendFixed32LE(&d, 0x4E00);
  AppendFixed32LE(&d, sections);
  std::vector<std::string> blocks;
  for (int k = 0; k < sections; ++k) {
    std::string b(6, '\0');
    for (int n = 0; n < perSection; ++n) {
      const int offset = k * perSection + n;
      b.push_back(static_cast<char>(offset & 0xFF));
      b.push_back(static_cast<char>(offset >> 8));
      const int readings = 1 + n % 4;
      b.push_back(static_cast<char>(readings));
      for (int r = 0; r < readings; ++r) {
        const std::string text = "pin" + std::to_string(offset) + "y" + std::to_string(r);
        b.push_back(static_cast<char>(text.size()));
        b += text;
      }
    }
    blocks.push_back(b);
  }
  int32_t dataOffset = 12 + 20 * sections;
  for (int k = 0; k < sections; ++k) {
    AppendFixed32LE(&d, 0);
    AppendFixed32LE(&d, perSection);
    AppendFixed32LE(&d, 0x4E00 + k * perSection);
    AppendFixed32LE(&d, 0x4E00 + k * perSection + perSection - 1);
    AppendFixed32LE(&d, dataOffset);
    dataOffset += static_cast<int32_t>(blocks[static_cast<size_t>(k)].size());
  }
  for (const std::string& b : blocks) d += b;
  s += d;
  a.dictLen = static_cast<int32_t>(d.size());
  s.append(19, '\x5A');
  return a;
}

// --- the Java side ---------------------------------------------------------

struct Java {
  JNIEnv* env;
  jclass dialmark, glyphtone;
  jmethodID init, phone, mobile, release;
  jmethodID initLib, pinyin, releaseLib, hanyul;
  jobject fd;  // the app's own descriptor, open throughout
};

jclass Class(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (local == nullptr) {
    env->ExceptionDescribe();
    Die(name);
  }
  jclass global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

jmethodID Method(JNIEnv* env, jclass cls, const char* name, const char* sig) {
  jmethodID id = env->GetStaticMethodID(cls, name, sig);
  if (id == nullptr) Die(name);
  return id;
}

void CheckException(JNIEnv* env) {
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    Die("Java exception");
  }
}

jobject OpenDescriptor(JNIEnv* env, const char* path) {
  jclass fis = env->FindClass("java/io/FileInputStream");
  jmethodID ctor = env->GetMethodID(fis, "<init>", "(Ljava/lang/String;)V");
  jmethodID getFD = env->GetMethodID(fis, "getFD", "()Ljava/io/FileDescriptor;");
  jstring jpath = env->NewStringUTF(path);
  jobject stream = env->NewObject(fis, ctor, jpath);
  CheckException(env);
  jobject fd = env->CallObjectMethod(stream, getFD);
  CheckException(env);
  jobject global = env->NewGlobalRef(stream);  // keeps the stream (and fd) open
  (void)global;
  jobject result = env->NewGlobalRef(fd);
  env->DeleteLocalRef(fd);
  env->DeleteLocalRef(stream);
  env->DeleteLocalRef(jpath);
  env->DeleteLocalRef(fis);
  return result;
}

int Register(Java& j, int kind, int32_t offset, int32_t length, int key) {
  jint r = j.env->CallStaticIntMethod(j.dialmark, j.init, kind, j.fd, static_cast<jlong>(offset),
                                      static_cast<jlong>(length), key);
  CheckException(j.env);
  return r;
}

void RegisterAll(Java& j, const Asset& a) {
  if (Register(j, 0, a.areaOff, a.areaLen, 0) != 0 || Register(j, 1, a.cardOff, a.cardLen, 0) != 0 ||
      Register(j, 2, a.cityOff, a.cityLen, 0) != 0 || Register(j, 3, a.haoOff, a.haoLen, 138) != 0 ||
      Register(j, 3, a.haoOff, a.haoLen, 139) != 0) {
    Die("registration refused");
  }
  // A refused duplicate must not keep its descriptor.
  if (Register(j, 0, a.areaOff, a.areaLen, 0) != 100) Die("second area table accepted");
}

std::string Utf(JNIEnv* env, jstring s) {
  if (s == nullptr) Die("null string");
  const char* c = env->GetStringUTFChars(s, nullptr);
  std::string r(c);
  env->ReleaseStringUTFChars(s, c);
  return r;
}

// One lookup of the mix; `i` picks which and with what.
void Lookup(Java& j, long i) {
  JNIEnv* env = j.env;
  if (env->PushLocalFrame(16) != 0) Die("PushLocalFrame");
  switch (i % 5) {
    case 0: {
      const int code = 10 + static_cast<int>((i / 5) % 140) * 7;
      jstring number = env->NewStringUTF(("0" + std::to_string(code)).c_str());
      jstring r = static_cast<jstring>(env->CallStaticObjectMethod(j.dialmark, j.phone, number));
      CheckException(env);
      if (Utf(env, r) != "area-" + std::to_string(code)) Die("area lookup");
      break;
    }
    case 1: {
      const int seg = static_cast<int>((i / 5) % 10000);
      char text[16];
      std::snprintf(text, sizeof(text), "138%04d", seg);
      jstring number = env->NewStringUTF(text);
      jobjectArray r = static_cast<jobjectArray>(
          env->CallStaticObjectMethod(j.dialmark, j.mobile, number, (i / 5) % 3 == 0 ? 777 : 138));
      CheckException(env);
      if (r == nullptr || env->GetArrayLength(r) != 2) Die("mobile lookup");
      break;
    }
    case 2:
    case 3: {
      const int code = 0x4DF0 + static_cast<int>((i / 5) % 280);
      jobjectArray r = static_cast<jobjectArray>(env->CallStaticObjectMethod(j.glyphtone, j.pinyin, code));
      CheckException(env);
      if (r == nullptr || env->GetArrayLength(r) < 1) Die("pinyin lookup");
      break;
    }
    default: {
      const int code = 0xABF0 + static_cast<int>((i / 5) % 11200);
      env->CallStaticIntMethod(j.glyphtone, j.hanyul, code);
      CheckException(env);
      break;
    }
  }
  env->PopLocalFrame(nullptr);
}

void InitDictionary(Java& j, const Asset& a) {
  const jint first = j.env->CallStaticIntMethod(j.glyphtone, j.initLib, j.fd, a.dictOff, a.dictLen);
  CheckException(j.env);
  // A second InitLib opens and must close its own stream.
  const jint second = j.env->CallStaticIntMethod(j.glyphtone, j.initLib, j.fd, a.dictOff, a.dictLen);
  CheckException(j.env);
  if (first != 0 || second != 0) Die("InitLib");
}

// One round: `cycles` register/release and InitLib/Release cycles, with
// `perCycle` lookups in each.
void Round(Java& j, const Asset& a, long cycles, long perCycle, long* lookups) {
  for (long c = 0; c < cycles; ++c) {
    RegisterAll(j, a);
    InitDictionary(j, a);
    for (long k = 0; k < perCycle; ++k) Lookup(j, (*lookups)++);
    j.env->CallStaticVoidMethod(j.dialmark, j.release);
    CheckException(j.env);
    j.env->CallStaticVoidMethod(j.glyphtone, j.releaseLib);
    CheckException(j.env);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <class path> <library path> [cycles]\n", argv[0]);
    return 2;
  }
  const long cycles = argc > 3 ? std::atol(argv[3]) : 10000;
  const long perCycle = 10;  // 100,000 lookups over 10,000 cycles

  const Asset asset = MakeAsset();
  char path[] = "/tmp/soak-asset-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0 || write(fd, asset.bytes.data(), asset.bytes.size()) != static_cast<ssize_t>(asset.bytes.size())) {
    Die("cannot write the asset");
  }
  struct stat assetStat;
  if (fstat(fd, &assetStat) != 0) Die("cannot stat the asset");
  gAssetDev = assetStat.st_dev;
  gAssetIno = assetStat.st_ino;
  close(fd);

  std::string classPath = std::string("-Djava.class.path=") + argv[1];
  std::string libraryPath = std::string("-Djava.library.path=") + argv[2];
  // A fixed, pre-touched heap and no compiler threads, so that the JVM's own
  // resident size stays put while the libraries are measured.
  JavaVMOption options[] = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      {const_cast<char*>(libraryPath.c_str()), nullptr},
      {const_cast<char*>("-Xms48m"), nullptr},
      {const_cast<char*>("-Xmx48m"), nullptr},
      {const_cast<char*>("-XX:+AlwaysPreTouch"), nullptr},
      {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
      {const_cast<char*>("-Xint"), nullptr},
      {const_cast<char*>("-Xcheck:jni"), nullptr},
  };
  JavaVMInitArgs vmArgs;
  vmArgs.version = JNI_VERSION_1_8;
  vmArgs.nOptions = sizeof(options) / sizeof(options[0]);
  vmArgs.options = options;
  vmArgs.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  Java j{};
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&j.env), &vmArgs) != JNI_OK) Die("JNI_CreateJavaVM");
  JNIEnv* env = j.env;

  j.dialmark = Class(env, "com/corvane/contact/util/phonenuminfo/Dialmark");
  j.glyphtone = Class(env, "com/corvane/contact/util/pinyinlib/Glyphtone");
  j.init = Method(env, j.dialmark, "initFileHandlerNative", "(ILjava/io/FileDescriptor;JJI)I");
  j.phone = Method(env, j.dialmark, "seachPhoneNumNative", "(Ljava/lang/String;)Ljava/lang/String;");
  j.mobile = Method(env, j.dialmark, "seachMobileNumNative", "(Ljava/lang/String;I)[Ljava/lang/String;");
  j.release = Method(env, j.dialmark, "ReleaseNative", "()V");
  j.initLib = Method(env, j.glyphtone, "InitLib", "(Ljava/io/FileDescriptor;II)I");
  j.pinyin = Method(env, j.glyphtone, "GetPinyinStr", "(I)[Ljava/lang/String;");
  j.releaseLib = Method(env, j.glyphtone, "Release", "()V");
  j.hanyul = Method(env, j.glyphtone, "GetHanyul", "(I)I");
  j.fd = OpenDescriptor(env, path);
  unlink(path);

  // The libraries log every call; keep those lines out of the test's output
  // unless something fails.
  FILE* log = std::tmpfile();
  const int savedErr = dup(STDERR_FILENO);
  if (log == nullptr || savedErr < 0 || dup2(fileno(log), STDERR_FILENO) < 0) Die("cannot redirect the log");
  gLog = log;

  // Warm-up: class loading, the libraries' first buffers, the JVM's handle
  // blocks and string tables all settle before the first measurement.
  long lookups = 0;
  Round(j, asset, 200, perCycle, &lookups);
  // The count must see the duplicates themselves: five tables and one dictionary.
  RegisterAll(j, asset);
  InitDictionary(j, asset);
  const int held = OpenDescriptors();
  j.env->CallStaticVoidMethod(j.dialmark, j.release);
  CheckException(j.env);
  j.env->CallStaticVoidMethod(j.glyphtone, j.releaseLib);
  CheckException(j.env);
  const Usage before = Measure();
  if (held != before.fds + 6) Die("the libraries' duplicates were not found on the asset");
  lookups = 0;
  Round(j, asset, cycles, perCycle, &lookups);
  const Usage after = Measure();
  dup2(savedErr, STDERR_FILENO);
  gLog = nullptr;
  std::fprintf(stderr, "soak: %ld bytes of library log lines\n", static_cast<long>(ftell(log)));

  std::printf("soak: %ld lookups, %ld register/release and InitLib/Release cycles\n", lookups, cycles);
  std::printf("soak: descriptors on the asset %d -> %d\n", before.fds, after.fds);
  std::printf("soak: resident %ld -> %ld KiB (%+ld)\n", before.rssBytes / 1024, after.rssBytes / 1024,
              (after.rssBytes - before.rssBytes) / 1024);
  std::printf("soak: heap in use %ld -> %ld KiB (%+ld)\n", before.heapBytes / 1024, after.heapBytes / 1024,
              (after.heapBytes - before.heapBytes) / 1024);

  bool ok = true;
  if (after.fds != before.fds) {
    std::printf("soak: FAIL descriptors leaked\n");
    ok = false;
  }
  if (after.heapBytes - before.heapBytes > kMaxHeapGrowth) {
    std::printf("soak: FAIL heap grew by more than %ld KiB\n", kMaxHeapGrowth / 1024);
    ok = false;
  }
#ifdef SOAK_ASAN
  // AddressSanitizer keeps freed blocks in quarantine, so resident size
  // says nothing here; its count of bytes in use (above) still does.
  const bool rssMeaningful = false;
#else
  const bool rssMeaningful = true;
#endif
  if (rssMeaningful && after.rssBytes - before.rssBytes > kMaxRssGrowth) {
    std::printf("soak: FAIL resident size grew by more than %ld KiB\n", kMaxRssGrowth / 1024);
    ok = false;
  }
  std::printf("soak: %s\n", ok ? "passed" : "failed");
  // The JVM is left running: DestroyJavaVM waits for nothing useful here.
  std::fflush(stdout);
  _exit(ok ? 0 : 1);
}
