#ifndef COMMON_JNISUPPORT_H_
#define COMMON_JNISUPPORT_H_

#include <jni.h>

// The descriptor number held by a java.io.FileDescriptor. False, with no
// exception left pending, when `fd` is null or the class has no int field
// for it.
bool GetDescriptorNumber(JNIEnv* env, jobject fd, int* number);

// NewStringUTF of a text from a data file, repaired first when it is not
// valid modified UTF-8. Null when the VM could not make the string.
jstring NewStringFromText(JNIEnv* env, const char* text);

#endif  // COMMON_JNISUPPORT_H_
