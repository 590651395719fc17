# Sourced by every script of the project that builds, starts a JVM or reads
# text, so that none depends on the caller's environment:
# - text is UTF-8: sources, data, arguments and output. C.UTF-8 is part of
#   every Debian C library, so no locale needs generating; LC_ALL beats any
#   LANG or LC_* the caller has. A JVM decodes its command-line arguments by
#   this locale (it cannot be told otherwise), so it matters most there.
# - PATH is exported: under `env -i` bash has a PATH of its own but does not
#   pass it on, and programs such as cmake find their own files through it.
export LC_ALL=C.UTF-8
case $(declare -p PATH 2>/dev/null) in
  "declare -x"*) ;;
  *) export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ;;
esac
# Options for every JVM the scripts start: UTF-8 for files and both streams,
# whatever the locale (stdout.encoding and stderr.encoding from JDK 19 on;
# before that file.encoding covers them when they are not a terminal).
contact_jvm_utf8=(-Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 -Dstderr.encoding=UTF-8)
