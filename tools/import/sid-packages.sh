# Sourced by the import scripts: fetches Debian packages of the development
# suite (sid) that Debian's stable release does not ship yet, without touching
# the machine's apt sources or state: `apt-get download` with a temporary
# sources list, lists folder and cache given by -o options, then `dpkg-deb -x`.
# By hand, the same:
#     echo 'deb http://deb.debian.org/debian sid main' >/tmp/u/sources.list
#     apt-get -o Dir::Etc::SourceList=/tmp/u/sources.list -o Dir::Etc::SourceParts=/dev/null \
#       -o Dir::State::Lists=/tmp/u/lists -o Dir::Cache=/tmp/u/cache update
#     (cd /tmp/u && apt-get <same -o options> download unicode-data=17.0.0-2)
#     dpkg-deb -x /tmp/u/unicode-data_17.0.0-2_all.deb /tmp/u/x
# (or the .deb straight from the mirror's pool/main/).
#
#   sid_fetch DIR PACKAGE=VERSION...   extracts every package into DIR/x

sid_fetch() {
  local dir=$1
  shift
  local apt=$dir/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/deb" "$dir/x"
  echo 'deb http://deb.debian.org/debian sid main' >"$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Dir::State::status=/dev/null
              -o APT::Sandbox::User=root)
  apt-get -qq "${opts[@]}" update
  (cd "$apt/deb" && apt-get -qq "${opts[@]}" download "$@")
  local deb
  for deb in "$apt"/deb/*.deb; do dpkg-deb -x "$deb" "$dir/x"; done
}

# The versions the default data and the kit's check tables were made from.
sid_unicode_data=unicode-data=17.0.0-2
sid_libphonenumber_java=libphonenumber8-java=8.13.51+ds-6
sid_libphonenumber_version=8.13.51
sid_cldr=unicode-cldr-core=48.2-2

# java -cp of libphonenumber's jars under DIR/x, with the version its output names.
sid_oracle_java() {
  local dir=$1
  shift
  local jars=$dir/x/usr/share/java
  java "${contact_jvm_utf8[@]}" -Doracle.version="$sid_libphonenumber_version" -cp "$jars/libphonenumber.jar:$jars/geocoder.jar:$jars/prefixmapper.jar" \
    tools/import/PhoneOracle.java "$@"
}
