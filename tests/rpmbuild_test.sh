#!/bin/sh
# word built from its source as an RPM distribution builds it, by the
# word.spec in the source, with rpmbuild as a normal user (nobody, where
# the test runs as root):
#
#   rpmbuild_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
# archive  rpmbuild -ta of the release's source archive, as a packager
#          builds it, with rpm's own flags, its tests run in %check; the RPM
#          it makes has the licences, the README and the page, and installed
#          by dnf into a throw-away --installroot, its word runs (as root
#          only; as another user it is built and looked at, not installed)
# git      the same of git archive --prefix=word-VERSION/ of the commit,
#          under Fedora's flags (tests/flags.sh) as its rpm macros give them
#          (skipped, 77, outside a checkout)
# rebuild  rpmbuild --rebuild of the release's source RPM, with the debug
#          packages on as an RPM distribution has them: word-debugsource
#          holds the sources, and the RPM installs and runs as above; and
#          with openSUSE's folder of documents, /usr/share/doc/packages
#
# In each, the RPM's description names the folders of its README and
# licences as rpmbuild has them.
#
# Each exits 77 (skipped) where rpmbuild or dnf is missing or the release
# made no source archive or source RPM; rebuild also where find-debuginfo or
# eu-strip is missing. Debian's rpm has no database of the packages here,
# so rpmbuild is given --nodeps.
. "$(dirname "$0")/release.sh"
. "$(dirname "$0")/clients.sh"

for t in rpmbuild dnf; do
    command -v $t > /dev/null || { echo "skipped: $t is missing (apt-get install rpm dnf)"; exit 77; }
done
[ -f "$out/$srcball" ] && [ -f "$out/$srpm" ] ||
    { echo "skipped: the release made no $srcball and $srpm (no checkout, or no rpmbuild)"; exit 77; }

# The user's folder, and home, as_user's.
u=$tmp/user
mkdir "$u"
jobs=$("$cmake" -P "$src/cmake/modules/jobs.cmake" 2>&1)
# The folder of the documents: rpmbuild's %{_docdir} is rpm's
# %{_defaultdocdir}, unless a mode defines that otherwise.
docdir=$(rpm --eval %_defaultdocdir)
# build ARGS...: rpmbuild ARGS in $u, with a top folder there, and the flags
# that its macros give, not those of whatever runs the suite; its RPM is
# then $built.
build() {
    (cd "$u" && unflag && as_user "$u" rpmbuild "$@" --nodeps --define "_topdir $u/top" --define "_smp_mflags -j$jobs") \
        > "$tmp/log" 2>&1 || { tail -n 60 "$tmp/log"; fail "rpmbuild $* failed"; exit 1; }
    built=$u/top/RPMS/$rpmarch/$rpm
    [ -f "$built" ] || { ls -R "$u/top/RPMS"; fail "rpmbuild $* made no $rpm"; exit 1; }
    echo "rpmbuild $1: $(sed -n 's|^Wrote: .*/||p' "$tmp/log" | paste -sd' ')"
}
# installs: the built RPM's files, the links of rpm's build IDs aside, and
# its description, which for the shipped list names where the README and
# the licences are; and installed by dnf into a throw-away root, its word
# runs there.
installs() {
    same "the files of the RPM built from source" \
        "$(rpm -qp --qf '[%{FILEMODES:perms} %{FILEUSERNAME}/%{FILEGROUPNAME} %{FILEFLAGS:fflags} %{FILENAMES}\n]' "$built" 2> /dev/null |
           grep -v ' /usr/lib/\.build-id')" \
        "-rwxr-xr-x root/root  /usr/bin/word
drwxr-xr-x root/root  $docdir/word
-rw-r--r-- root/root d $docdir/word/README.md
drwxr-xr-x root/root  /usr/share/licenses/word
-rw-r--r-- root/root l /usr/share/licenses/word/MIT.txt
-rw-r--r-- root/root l /usr/share/licenses/word/Unlicense.txt
-rw-r--r-- root/root d /usr/share/man/man1/word.1.gz"
    if [ "$shipped" = ON ]; then
        case $(rpm -qp --qf '%{DESCRIPTION}' "$built" 2> /dev/null | tr -s ' \n' '  ') in
        *" $docdir/word/README.md tells more, and /usr/share/licenses/word/ holds both licences."*) ;;
        *) fail "the description of the RPM built from source does not name $docdir/word/README.md and /usr/share/licenses/word/:
$(rpm -qp --qf '%{DESCRIPTION}' "$built" 2>&1)" ;;
        esac
    fi
    if [ "$(id -u)" != 0 ]; then
        unchecked "the RPM installed by dnf: dnf installs into a throw-away root as root only"
        return
    fi
    r=$tmp/root
    mkdir -p "$r/etc/yum.repos.d"
    dnf_in "$r" install "$built" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf install of $rpm failed"; }
    same "installed" "$(rpm --root "$r" -q word 2>&1)" "${rpm%.rpm}"
    runs "$r/usr/bin/word"
}

# tested: %check ran the unit and command tests, and they passed; and
# rpmbuild -ta made the source RPM besides.
tested() {
    [ -f "$u/top/SRPMS/$srpm" ] || fail "rpmbuild -ta made no $srpm"
    grep -q 'ctest .*-L .*unit|command' "$tmp/log" && grep -qE '100% tests passed, 0 tests failed out of [1-9]' "$tmp/log" ||
        fail "rpmbuild -ta ran no tests in %check, or they failed"
}

case $mode in
archive)
    cp "$out/$srcball" "$u/"
    build -ta "$u/$srcball"
    tested
    installs
    ;;
git)
    checkout || { echo "skipped: $src is no checkout of git"; exit 77; }
    git -C "$src" archive --format=tar.gz --prefix="${srcball%.tar.gz}/" -o "$u/$srcball" HEAD
    . "$(dirname "$0")/flags.sh"
    build -ta "$u/$srcball" --define "optflags $fedora_optflags" --define "build_ldflags $fedora_ldflags"
    grep -qxF "+ CXXFLAGS=$fedora_optflags" "$tmp/log" || fail "the build did not take Fedora's flags"
    # The build is verbose: the log shows main.cpp's compile line, which
    # holds each of them.
    line=$(grep -E -- ' -c [^ ]*/main\.cpp$' "$tmp/log" | head -n1)
    if [ -z "$line" ]; then
        fail "the log of rpmbuild shows no compile line of main.cpp"
    else
        for f in $fedora_optflags; do
            case " $line " in *" $f "*) ;; *) fail "main.cpp's compile line lacks Fedora's $f: $line" ;; esac
        done
    fi
    tested
    installs
    ;;
rebuild)
    for t in find-debuginfo eu-strip; do
        command -v $t > /dev/null || { echo "skipped: $t is missing (apt-get install debugedit elfutils)"; exit 77; }
    done
    # As a distribution's rpm macros turn the debug packages on: the
    # debuginfo and debugsource packages made after each install.
    cat > "$u/debug.macros" <<'EOF2'
%_enable_debug_packages 1
%_debugsource_packages 1
%install %{?_enable_debug_packages:%{?buildsubdir:%{debug_package}}}\
%%install\
%{nil}
EOF2
    cp "$out/$srpm" "$u/"
    docdir=/usr/share/doc/packages
    build --rebuild --load "$u/debug.macros" --define "_defaultdocdir $docdir" --without tests "$u/$srpm"
    grep -E '^(warning|error):|find-debuginfo: .*(error|warning)' "$tmp/log" && fail "rpmbuild --rebuild warned of the above"
    # rpm's names of the debug sources' package and of their folder, after
    # the RPM's own.
    debugsource=$u/top/RPMS/$rpmarch/$(echo "$rpm" | sed 's/^word-/word-debugsource-/')
    [ -f "$debugsource" ] || fail "no word-debugsource was made"
    d=/usr/src/debug/${rpm%.rpm}
    for f in main.cpp pick.h liststream/read.cpp liststream/entries.cpp; do
        rpm -qlp "$debugsource" 2> /dev/null | grep -qxF "$d/$f" || fail "word-debugsource does not hold $d/$f"
    done
    installs
    ;;
*)
    echo "usage: rpmbuild_test.sh archive|git|rebuild cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
