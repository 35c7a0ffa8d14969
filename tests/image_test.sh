#!/bin/bash
# The container image that Release.make made, as the tools of containers
# take it:
#
#   image_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
# layout    the image layout and its tar file: the same layout, every blob
#           named by its sha256, the digest file the index's; made again,
#           the same bytes; skopeo inspect of each processor's image, its
#           platform the row's, and umoci unpack of it (--rootless as a
#           normal user), whose /word runs, under the row's emulator on
#           another processor, and is the binary archive's
# registry  the image copied whole into a registry of the test's own, which
#           then holds the layout's index by its digest; the README's
#           podman run of it, and an image built with the README's COPY
#           --from; and podman runs it for another processor through a
#           static emulator as its entry point
# docker    a signed release's image in that registry: the README's check of
#           the signed sums and pull by the digest file, by a Docker daemon
#           of the test's own, which then runs it; the same line stops
#           before the pull where the digest file is another; the README's
#           docker run, and a build with its COPY --from
# signed    a signed release with WORD_IMAGE naming that registry: its
#           sigstore/ signs the index and every image; a pull under a
#           signedBy policy of the release key takes it, and refuses it
#           under another key, changed, with a signature moved onto another
#           image, and by another tag, each saying why
# publish   that signed release published to a host folder, which a server
#           of the test's own serves over HTTP: the host's sigstore/ signs
#           the index and every image, and a pull under the signedBy policy
#           whose lookaside is the host's sigstore/ takes the image, reading
#           the signatures from there; published again, they are as they
#           were, and once more with the image's repository moved, the host
#           holds the new signatures beside them, and a pull by either name
#           passes; then the README's verified pull, its key, policy entry
#           and registries.d file, by podman, which refuses the image under
#           another key and by another tag
#
# Each exits 77 (skipped) where a tool is missing; registry, docker,
# signed and publish also as a normal user (podman's storage and runc and
# the Docker daemon of the test's own need root, and the signed release's
# pulls share the registry's setting up).
. "$(dirname "$0")/release.sh"
# (skopeo and podman keep their big temporary files there.)
export TMPDIR=$tmp

need() {
    for t in "$@"; do
        command -v "$t" > /dev/null || { echo "skipped: $t is missing (apt-get install ${pkgof[$t]:-$t})"; exit 77; }
    done
}
declare -A pkgof=([docker-registry]=docker-registry [qemu-aarch64-static]=qemu-user-static [gpg]=gnupg [dockerd]=docker.io
                  [docker]=docker.io)
lay=$(named oci) ocitar=$(named ocitar) ocidigest=$(named ocidigest) sigstore=$(named sigstore)
[ -d "$out/$lay" ] || { echo "FAIL: Release.make made no $lay/ in $out"; exit 1; }

# tag ROW: the name in index.json of that row's image, VERSION-PLATFORM.
tag() { (eval "$1"; p=${oci#*/}; echo "$version-${p//\//-}"); }
# blob DIR DIGEST: the file of that blob.
blob() { echo "$1/blobs/sha256/${2#sha256:}"; }
# jq-less JSON: python3 reads it.
json() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2]))" "$@"; }

# registry: a registry of the test's own on 127.0.0.1 at a free port, $port,
# its storage in $tmp; stopped when the test ends.
registry() {
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    mkdir -p "$tmp/registry"
    cat > "$tmp/registry.yml" <<EOF
version: 0.1
log:
  level: error
storage:
  filesystem:
    rootdirectory: $tmp/registry
http:
  addr: 127.0.0.1:$port
EOF
    docker-registry serve "$tmp/registry.yml" > "$tmp/registry.log" 2>&1 &
    started $!
    for _ in $(seq 100); do
        python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/v2/')" 2> /dev/null && return 0
        sleep 0.1
    done
    cat "$tmp/registry.log"
    echo "FAIL: the registry did not start on 127.0.0.1:$port"
    exit 1
}
# started PID: a server of the test's, stopped, and waited for, when the
# test ends.
pids=""
started() {
    pids="$pids $1"
    trap 'for p in $pids; do kill "$p" 2> /dev/null; wait "$p" 2> /dev/null; done; cleanup' EXIT
}
# http_server DIR: DIR served over HTTP on 127.0.0.1 at a free port, $hport,
# its log in $tmp/http.log.
http_server() {
    /usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 > "$tmp/http.log" 2>&1 &
    started $!
    for _ in $(seq 100); do
        hport=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$tmp/http.log")
        [ -n "$hport" ] && return 0
        sleep 0.1
    done
    cat "$tmp/http.log"
    echo "FAIL: the HTTP server of $1 did not start"
    exit 1
}
cleanup() {
    [ -n "${store:-}" ] && [ -d "$store" ] && podman system reset --force > /dev/null 2>&1
    for h in "$HOME/.gnupg" "$tmp/gnupg" "$tmp/other" "$tmp/user"; do
        [ -d "$h" ] && GNUPGHOME=$h gpgconf --kill all
    done 2> /dev/null
    rm -rf "$tmp"
}
# own_podman: podman's settings and storage the test's own, in $tmp, by
# the environment, so that podman runs as a user types it: runc, its state
# in $tmp too, no network, limits that the sandbox allows, the registry at
# $port taken over HTTP, and HOME's policy (which podman reads before
# /etc's) one that takes any image.
own_podman() {
    store=$tmp/podman
    mkdir -p "$store/tmp" "$HOME/.config/containers"
    printf '#!/bin/sh\nexec runc --root "%s" "$@"\n' "$store/runc" > "$store/runc.sh"
    chmod +x "$store/runc.sh"
    cat > "$store/containers.conf" <<EOF
[containers]
default_ulimits = ["nofile=1024:1024", "nproc=1000:1000"]
netns = "none"
[engine]
runtime = "runc"
cgroup_manager = "cgroupfs"
events_logger = "none"
image_copy_tmp_dir = "$store/tmp"
tmp_dir = "$store/libpod"
[engine.runtimes]
runc = ["$store/runc.sh"]
EOF
    printf '[storage]\ndriver = "vfs"\ngraphroot = "%s"\nrunroot = "%s"\n' "$store/root" "$store/run" > "$store/storage.conf"
    printf '[[registry]]\nlocation = "127.0.0.1:%s"\ninsecure = true\n' "$port" > "$store/registries.conf"
    echo '{"default":[{"type":"insecureAcceptAnything"}]}' > "$HOME/.config/containers/policy.json"
    export CONTAINERS_CONF=$store/containers.conf CONTAINERS_STORAGE_CONF=$store/storage.conf \
        CONTAINERS_REGISTRIES_CONF=$store/registries.conf
}
root_only() {
    [ "$(id -u)" = 0 ] || { echo "skipped: $mode needs root (podman's storage and runc of the test's own)"; exit 77; }
}

# own_docker: a Docker daemon of the test's own, its storage, state and
# socket in $tmp/docker and its settings none of the machine's, with no
# network of its own and limits that the sandbox allows, which takes the
# registry over HTTP; stopped when the test ends. The environment names it
# to docker, which keeps its settings in $tmp/docker too.
own_docker() {
    d=$tmp/docker
    mkdir -p "$d"
    echo '{}' > "$d/daemon.json"
    export DOCKER_HOST=unix://$d/docker.sock DOCKER_CONFIG=$d/config
    dockerd --config-file "$d/daemon.json" --data-root "$d/data" --exec-root "$d/exec" -H "unix://$d/docker.sock" \
        --pidfile "$d/docker.pid" --iptables=false --bridge=none --storage-driver=vfs \
        --default-ulimit nofile=1024:1024 --default-ulimit nproc=1000:1000 --insecure-registry "127.0.0.1:$port" \
        > "$d/log" 2>&1 &
    started $!
    for _ in $(seq 300); do
        docker version > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    cat "$d/log"
    echo "FAIL: dockerd did not start"
    exit 1
}
# signed_image: a registry of the test's own, the keys, and a release of
# this processor signed by $key with WORD_IMAGE $repo, the registry's
# repository word, in $s, whose image the registry then holds whole as
# $ref; $index, its index's digest.
signed_image() {
    registry
    keys
    repo=127.0.0.1:$port/word
    ref=$repo:$version
    export WORD_IMAGE=$repo
    signed "$tmp/signed" "$@"
    unset WORD_IMAGE
    s=$tmp/signed
    [ -d "$s/$sigstore" ] || { fail "the signed release made no $sigstore/"; finish; }
    skopeo copy --all --dest-tls-verify=false "oci:$s/$lay:$version" "docker://$ref" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "skopeo copy --all into the registry failed"; }
    index=$(cat "$s/$ocidigest")
}
# signatures PATH: the lookaside's files of the index and each image of $s
# for the repository PATH in its registry, one a line.
signatures() {
    printf '%s\n' "$index" $(json "$(blob "$s/$lay" "$index")" '" ".join(m["digest"] for m in d["manifests"])') |
        sed "s|^sha256:|$1@sha256=|; s|\$|/signature-1|" | LC_ALL=C sort
}
# policy KEYFILE [REPO...]: a policy that takes each REPO ($repo unless
# given) signed by the key of KEYFILE alone, and any image into the local
# layouts.
policy() {
    k=$1
    shift
    [ $# -gt 0 ] || set -- "$repo"
    printf '{"default":[{"type":"reject"}],"transports":{"docker":{%s},"oci":{"":[{"type":"insecureAcceptAnything"}]}}}\n' \
        "$(for r in "$@"; do printf '"%s":[{"type":"signedBy","keyType":"GPGKeys","keyPath":"%s"}]\n' "$r" "$k"; done | paste -sd, -)" \
        > "$tmp/policy.json"
}
# pull REF: REF copied from the registry into the layout $tmp/pulled under
# that policy, with the lookasides of $tmp/registries.d; its output in
# $tmp/log.
pull() {
    rm -rf "$tmp/pulled"
    skopeo --policy "$tmp/policy.json" --registries.d "$tmp/registries.d" copy --all --src-tls-verify=false --remove-signatures \
        "docker://$1" "oci:$tmp/pulled:x" > "$tmp/log" 2>&1
}
# refused WHAT SAYS REF: the pull of REF refused, saying SAYS.
refused() {
    if pull "$3"; then
        fail "the pull of $1 was taken"
    elif ! grep -qE "$2" "$tmp/log"; then
        cat "$tmp/log"
        fail "the pull of $1 was refused without saying \"$2\""
    else
        echo "refused, $1: $(grep -oE "$2.*" "$tmp/log" | head -n1 | cut -c1-160)"
    fi
}

# readme FIRST: the README's command block of the container image that
# begins with FIRST, <image> in it the registry's $repo, <url> the host's
# $url, and its paths in /etc those of HOME's and $tmp/pki (podman reads
# HOME's settings before /etc's). typed FIRST [DIR]: that block run by sh,
# as a user types it, in DIR, its output in $tmp/out and its errors in
# $tmp/err.
readme() {
    readme_block "Container image" "$1" |
        sed -e "s|<image>|$repo|g" -e "s|<url>|${url:-}|g" -e "s|/etc/pki/containers/|$tmp/pki/|g" -e "s|/etc/containers/|$HOME/.config/containers/|g"
}
typed() {
    cmd=$(readme "$1")
    [ -n "$cmd" ] || { fail "the README gives no command that begins with $1"; return 1; }
    (cd "${2:-.}" && sh -c "$cmd") > "$tmp/out" 2> "$tmp/err" || { cat "$tmp/err"; fail "the README's $cmd failed"; return 1; }
}
# word_of WHAT: $tmp/out is one word of the list, which WHAT wrote.
word_of() {
    w=$(cat "$tmp/out")
    [ "$(wc -l < "$tmp/out")" = 1 ] && grep -qxF -e "$w" "$list" || fail "$1 wrote \"$w\", not a word of the list"
    echo "$1: $w"
}
# copied BUILDER: the README's COPY --from line in a Containerfile of its
# own, built by BUILDER (podman or docker) as copied, and run.
copied() {
    mkdir -p "$tmp/copied"
    printf 'FROM scratch\n%s\nENTRYPOINT ["/usr/local/bin/word"]\n' "$(readme "COPY --from")" > "$tmp/copied/Containerfile"
    "$1" build -q -f "$tmp/copied/Containerfile" -t localhost/copied "$tmp/copied" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "$1 build of the README's COPY --from failed"; return; }
    "$1" run --rm --network none localhost/copied > "$tmp/out" 2> "$tmp/err" || { cat "$tmp/err"; fail "$1 run of what it built failed"; return; }
    word_of "$1 run of the image built with the README's COPY --from"
}

case $mode in
layout)
    need skopeo umoci
    l=$out/$lay
    same "$lay/'s files" "$(cd "$l" && find . -maxdepth 1 | LC_ALL=C sort)" "$(printf '%s\n' . ./blobs ./index.json ./oci-layout)"
    same "oci-layout" "$(cat "$l/oci-layout")" '{"imageLayoutVersion":"1.0.0"}'
    for b in "$l"/blobs/sha256/*; do
        [ "$(sha256sum < "$b" | cut -d' ' -f1)" = "${b##*/}" ] || fail "the blob ${b##*/} is not named by its sha256"
    done
    # The tar file is the same layout, its entries root's, of the package time.
    mkdir "$tmp/untar"
    tar -xf "$out/$ocitar" -C "$tmp/untar" || fail "tar cannot unpack $ocitar"
    diff -r "$l" "$tmp/untar" > /dev/null || fail "$ocitar is not the layout of $lay/"
    same "$ocitar's owners and times" "$(TZ=UTC tar -tvf "$out/$ocitar" --full-time | awk '{ print $2, $4, $5 }' | sort -u)" \
        "0/0 $(utc "$(package_time)")"
    index=$(json "$l/index.json" 'd["manifests"][0]["digest"]')
    same "the index's name" "$(json "$l/index.json" 'd["manifests"][0]["annotations"]["org.opencontainers.image.ref.name"]')" "$version"
    same "$ocidigest" "$(cat "$out/$ocidigest")" "$index"
    grep -qF "  $ocidigest" "$out/$sums" || fail "$sums does not cover $ocidigest"
    ib=$(blob "$l" "$index")
    same "the index's annotations" "$(json "$ib" '" ".join(sorted(d["annotations"]))')" \
        "org.opencontainers.image.created org.opencontainers.image.licenses org.opencontainers.image.revision$([ -n "$(fact url)" ] && echo ' org.opencontainers.image.source') org.opencontainers.image.version"
    same "the index's licences" "$(json "$ib" 'd["annotations"]["org.opencontainers.image.licenses"]')" "MIT AND Unlicense"
    same "the index's time" "$(json "$ib" 'd["annotations"]["org.opencontainers.image.created"]')" \
        "$(TZ=UTC date -d "@$(package_time)" +%FT%TZ)"
    checkout && same "the index's revision" "$(json "$ib" 'd["annotations"]["org.opencontainers.image.revision"]')" \
        "$(git -C "$src" rev-parse HEAD)"
    same "the index's platforms" \
        "$(json "$ib" '"\n".join("/".join([m["platform"]["os"], m["platform"]["architecture"]] + ([m["platform"]["variant"]] if "variant" in m["platform"] else [])) for m in d["manifests"])' | sort)" \
        "$(while read -r line; do (eval "$line"; echo "$oci"); done < "$tmp/rows" | sort)"
    n=0
    while read -r line; do
        row "$line"
        t=$(tag "$line")
        platform=$(eval "$line"; echo "$oci")
        skopeo inspect "oci:$l:$t" > "$tmp/inspect" 2> "$tmp/err" || { cat "$tmp/err"; fail "skopeo inspect oci:$lay:$t failed"; continue; }
        want_arch=$(echo "$platform" | cut -d/ -f2)
        same "$t's architecture" "$(json "$tmp/inspect" 'd["Architecture"]')" "$want_arch"
        same "$t's os" "$(json "$tmp/inspect" 'd["Os"]')" linux
        skopeo inspect --config "oci:$l:$t" > "$tmp/config" || fail "skopeo inspect --config of $t failed"
        same "$t's entry point" "$(json "$tmp/config" 'd["config"]["Entrypoint"]')" "['/word']"
        variant=$(echo "$platform" | cut -d/ -f3)
        same "$t's variant" "$(json "$tmp/config" 'd.get("variant", "")')" "$variant"
        # The image in the index is the one of that name.
        [ "$(skopeo inspect --raw "oci:$l:$t" | sha256sum | cut -d' ' -f1)" = \
          "$(json "$ib" "[m['digest'] for m in d['manifests'] if '/'.join([m['platform']['os'], m['platform']['architecture']] + ([m['platform']['variant']] if 'variant' in m['platform'] else [])) == '$platform'][0][7:]")" ] ||
            fail "$t is not the index's image of $platform"
        u=$tmp/unpacked-$debian
        # The files are root's; a normal user's umoci (--rootless) makes
        # them the user's own, as it cannot give them away.
        rootless="" o="0 0"
        [ "$(id -u)" = 0 ] || rootless=--rootless o="$(id -u) $(id -g)"
        umoci unpack $rootless --image "$l:$t" "$u" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "umoci unpack of $t failed"; continue; }
        same "$t's files" "$(cd "$u/rootfs" && find . -printf '%M %U %G %P\n' | LC_ALL=C sort -k4)" \
            "drwxr-xr-x $(id -u) $(id -g) 
drwxr-xr-x $o LICENSES
-rw-r--r-- $o LICENSES/MIT.txt
-rw-r--r-- $o LICENSES/Unlicense.txt
-rwxr-xr-x $o word"
        tar -xzf "$out/$archive" -C "$tmp" "$bin/word"
        cmp -s "$u/rootfs/word" "$tmp/$bin/word" || fail "$t's /word is not $archive's"
        runs "$u/rootfs/word" $emu
        n=$((n + 1))
    done < "$tmp/rows"
    echo "skopeo inspect and umoci unpack of $n images, whose word runs"
    # Made again from the same commit: the same bytes.
    make_release "$tmp/again" "" "$@"
    for f in "$ocitar" "$ocidigest"; do
        cmp -s "$out/$f" "$tmp/again/$f" || fail "$f made again is not the same bytes"
    done
    diff -r "$out/$lay" "$tmp/again/$lay" > /dev/null || fail "$lay/ made again is not the same"
    echo "made again: $(cat "$tmp/again/$ocidigest")"
    ;;
registry)
    root_only
    need skopeo docker-registry podman runc qemu-aarch64-static
    registry
    repo=127.0.0.1:$port/word
    ref=$repo:$version
    skopeo copy --all --dest-tls-verify=false "oci:$out/$lay:$version" "docker://$ref" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "skopeo copy --all into the registry failed"; }
    same "the registry's digest of $ref" "$(skopeo inspect --tls-verify=false --raw "docker://$ref" | sha256sum | sed 's/^/sha256:/; s/ .*//')" \
        "$(cat "$out/$ocidigest")"
    own_podman
    typed "podman run" && word_of "the README's $(readme "podman run")"
    copied podman
    # Another processor's, through its static emulator, which the image
    # lacks: bind-mounted as the entry point.
    other=""
    while read -r line; do
        row "$line"
        [ "$tree" = here ] && continue
        q=$(command -v "qemu-$qemu-static") || continue
        other=$line
        break
    done < "$tmp/rows"
    if [ -z "$other" ]; then
        unchecked "podman run of another processor's image: the release made none with a static emulator here"
    else
        platform=$(eval "$other"; echo "$oci")
        podman run --rm --platform "$platform" -v "$q:/qemu:ro" --entrypoint /qemu "$ref" /word \
            > "$tmp/out" 2> "$tmp/err" || { cat "$tmp/err"; fail "podman run --platform $platform of $ref failed"; }
        word_of "podman run --platform $platform $ref under ${q##*/}"
        echo "the image it ran: $(podman image inspect --format '{{.Architecture}}' "$ref")"
    fi
    ;;
docker)
    root_only
    need skopeo docker-registry dockerd docker gpg
    signed_image "$@"
    own_docker
    # The README's pull by the digest that the signed sums name, in the
    # release's folder, its key imported into a keyring of the user's.
    export GNUPGHOME=$tmp/user
    mkdir -m 700 "$GNUPGHOME" && gpg --batch --import "$s/$signkey" 2> /dev/null || fail "gpg cannot import $signkey"
    ref=$repo@$index
    typed "gpg --verify" "$s" || finish
    same "docker's name of the image it pulled" "$(docker image inspect --format '{{join .RepoDigests " "}}' "$ref")" "$ref"
    same "the architecture of the image that docker pulled" "$(docker image inspect --format '{{.Architecture}}' "$ref")" \
        "$(eval "$(head -n1 "$tmp/rows")"; echo "$oci" | cut -d/ -f2)"
    docker run --rm --network none "$ref" > "$tmp/out" 2> "$tmp/err" || { cat "$tmp/err"; fail "docker run of $ref failed"; }
    word_of "docker run $ref"
    # A digest file that is not the signed one: the same line stops before
    # the pull, and docker has no image of that digest.
    cp -r "$s" "$tmp/swapped"
    other_digest=$(json "$(blob "$s/$lay" "$index")" 'd["manifests"][0]["digest"]')
    echo "$other_digest" > "$tmp/swapped/$ocidigest"
    if (cd "$tmp/swapped" && sh -c "$(readme "gpg --verify")") > "$tmp/log" 2>&1; then
        fail "the README's pull by digest went on with a digest file that the sums do not name"
    elif ! grep -q "$ocidigest: FAILED" "$tmp/log"; then
        cat "$tmp/log"
        fail "the README's pull by digest stopped, without sha256sum saying $ocidigest: FAILED"
    fi
    docker image inspect "$repo@$other_digest" > /dev/null 2>&1 && fail "docker pulled $repo@$other_digest, which the sums do not name"
    typed "docker run" && word_of "the README's $(readme "docker run")"
    copied docker
    ;;
signed)
    root_only
    need skopeo docker-registry gpg
    signed_image "$@"
    same "the signatures in $sigstore/" "$(cd "$s/$sigstore" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" "$(signatures word)"
    mkdir -p "$tmp/registries.d"
    printf 'docker:\n  127.0.0.1:%s:\n    lookaside: file://%s\n' "$port" "$tmp/lookaside" > "$tmp/registries.d/word.yaml"
    cp -r "$s/$sigstore" "$tmp/lookaside"
    gpg --batch --export --armor "$other" > "$tmp/other.asc" 2> /dev/null
    policy "$s/$signkey"
    pull "$ref" || { cat "$tmp/log"; fail "the signed image was refused under the release key"; }
    echo "pulled under the release key: $(skopeo inspect --raw "oci:$tmp/pulled:x" | sha256sum | cut -c1-12)"
    policy "$tmp/other.asc"
    refused "under another key" "Invalid GPG signature|not accepted|No public key|unknown key" "$ref"
    policy "$s/$signkey"
    # The same image by another tag: the signatures name $version.
    skopeo copy --all --src-tls-verify=false --dest-tls-verify=false "docker://$ref" "docker://$repo:other" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "skopeo copy to $repo:other failed"; }
    refused "by another tag" "not accepted|does not match" "$repo:other"
    # A changed image in the place of the signed one: this processor's
    # image with one more annotation, and so an index that names it, which
    # no signature names.
    cp -r "$s/$lay" "$tmp/changed"
    c=$tmp/changed
    # rename DIR OLD NEW IN: the blob OLD in the descriptors of IN named NEW.
    renamed() {
        sed -i "s/sha256:$2\",\"size\":$(stat -c %s "$1/blobs/sha256/$2")/sha256:$3\",\"size\":$(stat -c %s "$1/blobs/sha256/$3")/" "$4"
    }
    m=$(json "$(blob "$c" "$index")" 'd["manifests"][0]["digest"][7:]')
    sed 's/"org.opencontainers.image.version"/"changed":"yes","org.opencontainers.image.version"/' "$c/blobs/sha256/$m" > "$tmp/blob"
    newm=$(sha256sum < "$tmp/blob" | cut -d' ' -f1)
    mv "$tmp/blob" "$c/blobs/sha256/$newm"
    cp "$(blob "$c" "$index")" "$tmp/blob"
    renamed "$c" "$m" "$newm" "$tmp/blob"
    newi=$(sha256sum < "$tmp/blob" | cut -d' ' -f1)
    mv "$tmp/blob" "$c/blobs/sha256/$newi"
    renamed "$c" "${index#sha256:}" "$newi" "$c/index.json"
    skopeo copy --all --dest-tls-verify=false "oci:$c:$version" "docker://$ref" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "skopeo copy of the changed image failed"; }
    refused "changed" "no signature exists|signature was required" "$ref"
    # The signatures of the index and the image moved onto the changed ones.
    for d in "${index#sha256:}:$newi" "$m:$newm"; do
        mkdir -p "$tmp/lookaside/word@sha256=${d#*:}"
        cp "$tmp/lookaside/word@sha256=${d%%:*}/signature-1" "$tmp/lookaside/word@sha256=${d#*:}/signature-1"
    done
    refused "with a signature moved onto it" "does not match" "$ref"
    ;;
publish)
    root_only
    need skopeo docker-registry gpg rsync podman runc
    signed_image "$@"
    host=$tmp/host/word
    mkdir -p "$host"
    http_server "$tmp/host"
    url=http://127.0.0.1:$hport/word
    vals=("$@")
    # publish IMAGE: the signed release published to the host with
    # WORD_IMAGE IMAGE, as the target publish runs it.
    publish() {
        "$cmake" "${vals[@]}" -Dout="$s" -Dto="$host" -Dkey="$key" -Durl="$url" -Dimage="$1" -Dworkdir="$tmp/publish" \
            -P "$src/cmake/release/publish.cmake" > "$tmp/log" 2>&1 ||
            { cat "$tmp/log"; fail "the publish with WORD_IMAGE $1 failed"; finish; }
        echo "published with WORD_IMAGE $1: $(tail -n1 "$tmp/log")"
    }
    # sums: every file of the host's $sigstore/ with its sum, one a line.
    sums_of() { (cd "$host/$sigstore" && find . -type f -exec sha256sum {} + | sed 's|  \./|  |' | LC_ALL=C sort -k2); }
    publish "$repo"
    same "the signatures in $sigstore/ on the host" "$(sums_of | sed 's/^.*  //')" "$(signatures word)"
    # A pull whose lookaside is the host's $sigstore/, over HTTP.
    mkdir -p "$tmp/registries.d"
    printf 'docker:\n  127.0.0.1:%s:\n    lookaside: %s/%s\n' "$port" "$url" "$sigstore" > "$tmp/registries.d/word.yaml"
    policy "$s/$signkey"
    cp "$tmp/http.log" "$tmp/http.log.before"
    pull "$ref" || { cat "$tmp/log"; fail "the image was refused under the release key, with the host's signatures"; }
    got=$(diff "$tmp/http.log.before" "$tmp/http.log" | sed -n 's|^> .*"GET /word/'"$sigstore"'/\([^ ]*\) HTTP/[0-9.]*" 200 .*|\1|p' | LC_ALL=C sort -u)
    # (skopeo copy --all checks each image of the index by its own
    # signature.)
    [ -n "$got" ] && ! grep -vqxF "$(signatures word)" <<< "$got" ||
        { cat "$tmp/http.log"; fail "the pull took no signature, or others than the host's, from $url/$sigstore"; }
    echo "pulled $ref under the release key, the signatures from $url/$sigstore: $(echo $got)"
    # Published again, as it was, and then with the image's repository moved
    # to mirror/word: the first signatures stay as they were, the second
    # time with no others, the third with the mirror's beside them.
    sums_of > "$tmp/first"
    # kept WHEN: no signature of the first publish gone or rewritten.
    kept() {
        sums_of > "$tmp/now"
        join -1 2 -2 2 "$tmp/first" "$tmp/now" | awk '$2 != $3 { print $1 }' > "$tmp/rewritten"
        join -v 1 -1 2 -2 2 "$tmp/first" "$tmp/now" | awk '{ print $1 }' > "$tmp/gone"
        [ -s "$tmp/gone" ] && { cat "$tmp/gone"; fail "the publish $1 removed the above signatures"; }
        [ -s "$tmp/rewritten" ] && { cat "$tmp/rewritten"; fail "the publish $1 rewrote the above signatures"; }
    }
    # (A signature made anew in the same second would be the same bytes.)
    sleep 1
    publish "$repo"
    kept again
    same "the signatures in $sigstore/ on the host, published again" "$(sed 's/^.*  //' "$tmp/now")" "$(signatures word)"
    mirror=127.0.0.1:$port/mirror/word
    skopeo copy --all --src-tls-verify=false --dest-tls-verify=false "docker://$ref" "docker://$mirror:$version" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "skopeo copy to $mirror failed"; }
    publish "$mirror"
    kept "with the mirror"
    same "the signatures in $sigstore/ on the host with the mirror's" "$(sed 's/^.*  //' "$tmp/now")" \
        "$({ signatures word; signatures mirror/word; } | LC_ALL=C sort)"
    policy "$s/$signkey" "$repo" "$mirror"
    for r in "$ref" "$mirror:$version"; do
        pull "$r" || { cat "$tmp/log"; fail "$r was refused under the release key after the publish with the mirror"; }
    done
    echo "published again, and with the mirror: $(wc -l < "$tmp/first") signatures as they were, $(($(wc -l < "$tmp/now") - $(wc -l < "$tmp/first"))) new; $ref and $mirror:$version pulled"
    # The README's verified pull, by podman: the key put in place, the
    # policy's entry beside those of a policy that takes any other image,
    # and the lookaside's file, as the README gives them.
    skopeo copy --all --src-tls-verify=false --dest-tls-verify=false "docker://$ref" "docker://$repo:other" \
        > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "skopeo copy to $repo:other failed"; }
    own_podman
    c=$HOME/.config/containers
    typed "install -D" "$s"
    readme '"docker"' > "$tmp/entry"
    python3 -c 'import json, sys
p = json.load(open(sys.argv[1]))
p.setdefault("transports", {}).update(json.loads("{" + open(sys.argv[2]).read() + "}"))
json.dump(p, open(sys.argv[1], "w"))' "$c/policy.json" "$tmp/entry" || { cat "$tmp/entry"; fail "the README's entry of policy.json is not JSON"; }
    mkdir -p "$c/registries.d"
    readme "docker:" > "$c/registries.d/word.yaml"
    typed "podman pull" && echo "the README's $(readme "podman pull"): $(tail -n1 "$tmp/out")"
    podman run --rm --network none "$ref" > "$tmp/out" 2> "$tmp/err" || { cat "$tmp/err"; fail "podman run of the verified $ref failed"; }
    word_of "podman run of the verified $ref"
    podman rmi -a -f > /dev/null 2>&1
    podman pull "$repo@$index" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "podman refused $repo@$index, the signed index by its digest"; }
    # podman refuses it under another key, and by another tag, which the
    # copy above made.
    cp "$tmp/pki/$signkey" "$tmp/pki/release.asc"
    gpg --batch --export --armor "$other" > "$tmp/other.asc" 2> /dev/null
    for case in "another key|$ref|Invalid GPG signature" "another tag|$repo:other|Signature for identity .* is not accepted"; do
        IFS='|' read -r what r says <<EOF
$case
EOF
        cp "$tmp/pki/release.asc" "$tmp/pki/$signkey"
        [ "$what" = "another key" ] && cp "$tmp/other.asc" "$tmp/pki/$signkey"
        podman rmi -a -f > /dev/null 2>&1
        if podman pull "$r" > "$tmp/log" 2>&1; then
            fail "podman pulled $r, $what"
        elif ! grep -qE "Source image rejected: $says" "$tmp/log"; then
            cat "$tmp/log"
            fail "podman refused $r, $what, without saying \"Source image rejected: $says\""
        else
            echo "podman refused, $what: $(grep -oE "Source image rejected: $says" "$tmp/log" | head -n1)"
        fi
    done
    ;;
*)
    echo "usage: image_test.sh layout|registry|docker|signed|publish cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
