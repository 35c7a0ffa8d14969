# The container image of word, one a release of every processor made: an
# OCI image layout, oci/, and the same layout as one tar file,
# word-VERSION.oci.tar, which skopeo, podman and umoci take as oci:DIR and
# oci-archive:FILE; and word-VERSION.oci.digest, the digest of its image
# index, a line, which SHA256SUMS covers and so names the image as a
# registry holds it. Each processor's image is FROM scratch: one layer of
# /word, the stripped static command of its binary archive, and
# /LICENSES/, with /word as its entry point. The index names each image by
# its platform (the oci column of CMakePresets.json); the layout's
# index.json names the index by the version and each image by
# VERSION-PLATFORM (1.2.0-arm-v7). Every byte comes from the release's own
# files and the package time, so the same commit makes the same image.
#
# With a key and WORD_IMAGE, the image's reference in a registry (a setting
# of the build, -Dimage, or the environment's; registry.example.org/word, no
# tag), a signed release
# signs the index and each image for WORD_IMAGE:VERSION with
# skopeo standalone-sign, as sigstore/, the lookaside folder that
# registries.d's lookaside names: PATH@sha256=HEX/signature-1, PATH being
# WORD_IMAGE's path in its registry. A publish keeps every version's.

function(image_tools var)
  set(${var} skopeo=skopeo=skopeo -=umoci=umoci -=registry=docker-registry -=podman=podman -=runc=runc
      -=qemu-aarch64-static=qemu-user-static -=dockerd=docker.io PARENT_SCOPE)
endfunction()

# podman recommends a network stack and the helpers of user namespaces,
# and docker.io a daemon's: none of them is what the tests use.
function(image_plain var)
  image_tools(tools)
  list(TRANSFORM tools REPLACE "^.*=" "")
  set(${var} ${tools} PARENT_SCOPE)
endfunction()

# The cache setting's words say no semicolon, which would split them.
function(image_settings var)
  set(${var} "WORD_IMAGE=image=The registry's repository of word's container image, HOST/PATH, which a signed release's signatures name, empty: \$WORD_IMAGE"
      PARENT_SCOPE)
endfunction()

# imagesource: the project's home page, WORD_HOME_URL, that configuring
# wrote (configure.cmake), which the images name as their source.
function(image_values var)
  set(${var} imagesource=image-source PARENT_SCOPE)
endfunction()

function(image_inputs r var)
  set(${var} ${${r}_imagesource} PARENT_SCOPE)
endfunction()

function(image_names r row when var)
  set(names "")
  if(row STREQUAL "-")
    if(when STREQUAL always)
      set(names oci/ word-${${r}_version}.oci.tar word-${${r}_version}.oci.digest)
    else()
      set(names sigstore/)
    endif()
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

# oci, the layout; ocitar, the layout as one file; ocidigest, its index's
# digest; sigstore, the signatures' folder. The image holds every
# processor's command.
function(image_kinds var)
  set(${var} once=oci,ocitar,ocidigest once.signed=sigstore PARENT_SCOPE)
endfunction()

function(image_pooled var)
  set(${var} oci ocitar ocidigest PARENT_SCOPE)
endfunction()

# image_ref(R VAR): VAR, WORD_IMAGE (R_image), without a slash at its end.
function(image_ref r var)
  string(REGEX REPLACE "/+$" "" ref "${${r}_image}")
  set(${var} "${ref}" PARENT_SCOPE)
endfunction()

# A signature names the image by its reference, which a pull compares with
# its own: WORD_IMAGE must be a repository, [HOST[:PORT]/]PATH, lowercase,
# with no tag or digest, which the release adds.
function(image_check r)
  image_ref(${r} ref)
  if(ref AND NOT ref MATCHES "^([a-zA-Z0-9.-]+(:[0-9]+)?/)?[a-z0-9]+([._/-][a-z0-9]+)*$")
    stop("No release: WORD_IMAGE is \"${ref}\", which is no image repository: give it as HOST/PATH, "
         "lowercase, with no tag or digest (registry.example.org/word)")
  endif()
endfunction()

# image_blob(DIR FILE VAR): FILE moved into DIR/blobs/sha256 by its digest; VAR
# its descriptor's digest and size, "sha256:HEX;SIZE".
function(image_blob dir file var)
  file(SHA256 ${file} hex)
  file(SIZE ${file} size)
  file(MAKE_DIRECTORY ${dir}/blobs/sha256)
  file(RENAME ${file} ${dir}/blobs/sha256/${hex})
  set(${var} "sha256:${hex};${size}" PARENT_SCOPE)
endfunction()

# image_json_blob(DIR W NAME JSON VAR): the JSON as a blob, as image_blob.
function(image_json_blob dir w name json var)
  file(WRITE ${w}/${name} "${json}")
  image_blob(${dir} ${w}/${name} d)
  set(${var} "${d}" PARENT_SCOPE)
endfunction()

# image_descriptor(VAR TYPE D [EXTRA]): VAR, the JSON of a descriptor of the media type
# TYPE and the digest and size D, with the members EXTRA after.
function(image_descriptor var type d)
  list(GET d 0 digest)
  list(GET d 1 size)
  set(json "{\"mediaType\":\"application/vnd.oci.image.${type}\",\"digest\":\"${digest}\",\"size\":${size}")
  if(ARGN)
    string(APPEND json ",${ARGN}")
  endif()
  set(${var} "${json}}" PARENT_SCOPE)
endfunction()

# image_platform(OCI VAR): VAR, the platform member of the platform OCI
# (linux/arm/v7) as JSON.
function(image_platform oci var)
  string(REPLACE "/" ";" parts "${oci}")
  list(GET parts 0 os)
  list(GET parts 1 arch)
  set(json "\"architecture\":\"${arch}\",\"os\":\"${os}\"")
  list(LENGTH parts n)
  if(n GREATER 2)
    list(GET parts 2 variant)
    string(APPEND json ",\"variant\":\"${variant}\"")
  endif()
  set(${var} "${json}" PARENT_SCOPE)
endfunction()

function(image_once r w made)
  image_names(${r} - always names)
  list(GET names 1 tarname)
  list(GET names 2 digestname)
  set(version ${${r}_version})
  set(time $ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP created "%Y-%m-%dT%H:%M:%SZ" UTC)
  set(dir ${w}/oci)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(ro OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  set(rx ${ro} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  set(tar ${${r}_tar} --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner --mtime=@${time})

  # What each image says of itself, as the index does.
  list(JOIN ${r}_licence " AND " licences)
  set(notes "\"org.opencontainers.image.created\":\"${created}\",\"org.opencontainers.image.licenses\":\"${licences}\"")
  if(${r}_commit)
    string(APPEND notes ",\"org.opencontainers.image.revision\":\"${${r}_commit}\"")
  endif()
  file(READ ${${r}_imagesource} source)
  string(STRIP "${source}" source)
  if(source)
    string(APPEND notes ",\"org.opencontainers.image.source\":\"${source}\"")
  endif()
  string(APPEND notes ",\"org.opencontainers.image.version\":\"${version}\"")

  # Each processor whose binary archive the release made, in the order of
  # CMakePresets.json.
  processors(all)
  set(entries "")
  set(refs "")
  foreach(p IN LISTS all)
    processor(${p} row)
    archive_names(${r} row always archive)
    if(NOT EXISTS ${made}/${archive})
      continue()
    endif()
    string(REGEX REPLACE "\\.tar\\.gz$" "" bin ${archive})
    set(root ${w}/${p}/root)
    file(MAKE_DIRECTORY ${root})
    run("tar -x of ${archive}" ${${r}_tar} -xzf ${made}/${archive} -C ${w}/${p} ${bin}/word ${bin}/LICENSES)
    file(RENAME ${w}/${p}/${bin}/word ${root}/word)
    file(RENAME ${w}/${p}/${bin}/LICENSES ${root}/LICENSES)
    file(GLOB licence_files ${root}/LICENSES/*)
    file(CHMOD ${root}/word ${root}/LICENSES PERMISSIONS ${rx})
    file(CHMOD ${licence_files} PERMISSIONS ${ro})
    run("tar of the layer of ${p}" ${tar} --directory=${root} LICENSES word OUTPUT_FILE ${w}/${p}/layer.tar)
    file(SHA256 ${w}/${p}/layer.tar diff_id)
    run("gzip of the layer of ${p}" ${${r}_gzip} -9nc ${w}/${p}/layer.tar OUTPUT_FILE ${w}/${p}/layer.tar.gz)
    image_blob(${dir} ${w}/${p}/layer.tar.gz layer)

    image_platform(${row_oci} platform)
    image_json_blob(${dir} ${w}/${p} config.json
      "{\"created\":\"${created}\",${platform},\"config\":{\"Entrypoint\":[\"/word\"]},\"rootfs\":{\"type\":\"layers\",\"diff_ids\":[\"sha256:${diff_id}\"]},\"history\":[{\"created\":\"${created}\",\"created_by\":\"word ${version} release\"}]}"
      config)
    image_descriptor(config_json config.v1+json "${config}")
    image_descriptor(layer_json layer.v1.tar+gzip "${layer}")
    image_json_blob(${dir} ${w}/${p} manifest.json
      "{\"schemaVersion\":2,\"mediaType\":\"application/vnd.oci.image.manifest.v1+json\",\"config\":${config_json},\"layers\":[${layer_json}],\"annotations\":{${notes}}}"
      manifest)
    image_descriptor(entry manifest.v1+json "${manifest}" "\"platform\":{${platform}}")
    list(APPEND entries "${entry}")
    image_after_host(${row_oci} tag)
    string(REPLACE "/" "-" tag "${tag}")
    image_descriptor(ref manifest.v1+json "${manifest}"
      "\"platform\":{${platform}},\"annotations\":{\"org.opencontainers.image.ref.name\":\"${version}-${tag}\"}")
    list(APPEND refs "${ref}")
  endforeach()
  if(NOT entries)
    message(STATUS "Not made: ${names}, the release made no binary archive")
    return()
  endif()

  list(JOIN entries "," entries)
  image_json_blob(${dir} ${w} index.json
    "{\"schemaVersion\":2,\"mediaType\":\"application/vnd.oci.image.index.v1+json\",\"manifests\":[${entries}],\"annotations\":{${notes}}}"
    index)
  image_descriptor(top index.v1+json "${index}"
    "\"annotations\":{\"org.opencontainers.image.ref.name\":\"${version}\"}")
  list(JOIN refs "," refs)
  file(WRITE ${dir}/index.json
    "{\"schemaVersion\":2,\"mediaType\":\"application/vnd.oci.image.index.v1+json\",\"manifests\":[${top},${refs}]}\n")
  file(WRITE ${dir}/oci-layout "{\"imageLayoutVersion\":\"1.0.0\"}\n")

  file(GLOB_RECURSE files ${dir}/*)
  file(CHMOD ${files} PERMISSIONS ${ro})
  file(CHMOD ${dir} ${dir}/blobs ${dir}/blobs/sha256 PERMISSIONS ${rx})
  run("tar of the image layout" ${tar} --directory=${dir} blobs index.json oci-layout OUTPUT_FILE ${made}/${tarname})
  file(RENAME ${dir} ${made}/oci)
  list(GET index 0 digest)
  file(WRITE ${made}/${digestname} "${digest}\n")
endfunction()

# image_after_host(TEXT VAR): VAR, TEXT after its first slash. (REGEX
# REPLACE would take ^ again after each part it replaced.)
function(image_after_host text var)
  string(FIND "${text}" "/" at)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${text}" ${at} -1 rest)
  set(${var} "${rest}" PARENT_SCOPE)
endfunction()

# image_lookaside(REF VAR): VAR, the path of the repository REF in its
# registry, as a lookaside folder names it: no host, and Docker Hub's
# library/ where it has one part only.
function(image_lookaside ref var)
  string(REGEX MATCH "^[^/]+" first "${ref}")
  if(ref MATCHES "/" AND (first MATCHES "[.:]" OR first STREQUAL localhost))
    image_after_host(${ref} path)
  elseif(ref MATCHES "/")
    set(path "${ref}")
  else()
    set(path "library/${ref}")
  endif()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# The signatures of the image of the release in MADE, the index and each
# processor's image, each signed for WORD_IMAGE:VERSION, into
# MADE/sigstore beside those that it holds already, which stay as they
# are.
function(image_repo r w key made)
  image_names(${r} - always names)
  list(GET names 1 tarname)
  if(NOT EXISTS ${made}/${tarname})
    return()
  endif()
  image_ref(${r} ref)
  if(NOT ref)
    message(STATUS "Not made: sigstore/, no WORD_IMAGE is given")
    return()
  endif()
  not_made(${r} sigstore/ skopeo)
  if(not_made)
    return()
  endif()
  set(dir ${w}/oci)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  run("tar -x of ${tarname}" ${${r}_tar} -xf ${made}/${tarname} -C ${dir})
  file(READ ${dir}/index.json top)
  string(JSON index GET "${top}" manifests 0 digest)
  string(REPLACE "sha256:" "" hex ${index})
  file(READ ${dir}/blobs/sha256/${hex} json)
  string(JSON n LENGTH "${json}" manifests)
  math(EXPR last "${n} - 1")
  set(digests ${index})
  foreach(i RANGE ${last})
    string(JSON d GET "${json}" manifests ${i} digest)
    list(APPEND digests ${d})
  endforeach()
  image_lookaside(${ref} path)
  foreach(d IN LISTS digests)
    string(REPLACE "sha256:" "" hex ${d})
    set(sig ${made}/sigstore/${path}@sha256=${hex}/signature-1)
    if(EXISTS ${sig})
      continue()
    endif()
    get_filename_component(at ${sig} DIRECTORY)
    file(MAKE_DIRECTORY ${at})
    run("skopeo standalone-sign of ${d}" ${${r}_skopeo} standalone-sign --output ${sig}
        ${dir}/blobs/sha256/${hex} ${ref}:${${r}_version} ${key})
  endforeach()
endfunction()

# Every version's signatures stay on the host; none names another.
function(image_kept var)
  set(${var} /sigstore/** PARENT_SCOPE)
endfunction()
