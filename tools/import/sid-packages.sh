# Sourced by the import scripts and scripts/setup.sh: fetches Debian
# packages of the development suite (sid) that Debian's stable release does
# not ship, without touching the machine's apt sources or state: `apt-get
# download` with a temporary sources list, lists folder and cache given by -o
# options, then `dpkg-deb -x`. The archive is the Debian archive this
# machine's apt is configured with (/etc/apt/sources.list and
# sources.list.d, one-line or deb822), its sid suite. By hand, the same:
#     echo "deb $(debian_archive) sid main" >/tmp/u/sources.list
#     apt-get -o Dir::Etc::SourceList=/tmp/u/sources.list -o Dir::Etc::SourceParts=/dev/null \
#       -o Dir::State::Lists=/tmp/u/lists -o Dir::Cache=/tmp/u/cache update
#     (cd /tmp/u && apt-get <same -o options> download unicode-data=17.0.0-2)
#     dpkg-deb -x /tmp/u/unicode-data_17.0.0-2_all.deb /tmp/u/x
# (or the .deb straight from the archive's pool/main/).
#
#   debian_archive                     the configured Debian archive's URI
#   sid_fetch DIR PACKAGE=VERSION...   extracts every package into DIR/x
#   sid_download DIR PACKAGE=VERSION... only downloads them (scripts/setup.sh
#                                      installs them from there)

# The archive apt's sources name for Debian itself: the one whose release
# file says Label "Debian" (not the security archive's "Debian-Security"),
# or, before apt has fetched any index, the one that serves this machine's
# release (VERSION_CODENAME) as a suite of its own. apt reads its sources in
# either form, so its list of index targets is asked rather than the files.
debian_archive() {
  local uri codename
  uri=$(apt-get indextargets --format '$(TARGET_OF) $(IDENTIFIER) $(LABEL) $(SITE)' 2>/dev/null |
        awk '$1 == "deb" && $2 == "Packages" && $3 == "Debian" {print $4; exit}')
  if [ -z "$uri" ]; then
    codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || codename=
    uri=$(apt-get indextargets --no-release-info --format '$(TARGET_OF) $(IDENTIFIER) $(RELEASE) $(SITE)' 2>/dev/null |
          awk -v c="$codename" 'c != "" && $1 == "deb" && $2 == "Packages" && $3 == c {print $4; exit}')
  fi
  if [ -z "$uri" ]; then
    echo "debian_archive: apt's sources name no Debian archive (/etc/apt/sources.list, /etc/apt/sources.list.d)" >&2
    return 1
  fi
  echo "${uri%/}"
}

# sid_download DIR PACKAGE=VERSION...: the .deb files into DIR/apt/deb.
sid_download() {
  local dir=$1
  shift
  local apt=$dir/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/deb"
  local archive
  archive=$(debian_archive) || return 1
  echo "deb $archive sid main" >"$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Dir::State::status=/dev/null
              -o APT::Sandbox::User=root)
  apt-get -qq "${opts[@]}" update
  (cd "$apt/deb" && apt-get -qq "${opts[@]}" download "$@")
}

sid_fetch() {
  local dir=$1
  shift
  sid_download "$dir" "$@" || return 1
  mkdir -p "$dir/x"
  local deb
  for deb in "$dir"/apt/deb/*.deb; do dpkg-deb -x "$deb" "$dir/x"; done
}

# The versions the default data and the kit's check tables were made from.
sid_unicode_data=unicode-data=17.0.0-2
sid_libphonenumber_java=libphonenumber8-java=8.13.51+ds-6
sid_libphonenumber_version=8.13.51
sid_cldr=unicode-cldr-core=48.2-2

# libphonenumber's jars under DIR/x/usr/share/java: those of the folder JARS
# when one is given (--jars), else fetched from the development suite.
#   sid_oracle_jars DIR [JARS]
sid_oracle_jars() {
  local dir=$1 jars=${2:-}
  if [ -n "$jars" ]; then
    mkdir -p "$dir/x/usr/share" && ln -s "$(cd "$jars" && pwd)" "$dir/x/usr/share/java"
  else
    sid_fetch "$dir" "$sid_libphonenumber_java"
  fi
}

# java -cp of libphonenumber's jars under DIR/x, with the version its output names.
sid_oracle_java() {
  local dir=$1
  shift
  local jars=$dir/x/usr/share/java
  java "${contact_jvm_utf8[@]}" -Doracle.version="$sid_libphonenumber_version" -cp "$jars/libphonenumber.jar:$jars/geocoder.jar:$jars/prefixmapper.jar" \
    tools/import/PhoneOracle.java "$@"
}
