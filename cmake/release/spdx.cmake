# Included by the driver (release.cmake):
#
# spdx(TREE WORK FILE): FILE, the SPDX document that reuse writes of the
# source in the folder TREE, WORK for what is not kept. reuse writes the
# time it runs and a random namespace; the time becomes the package time and
# the namespace's UUID one named by the document's sha256, so that the same
# source gives the same document. Without reuse there is none, in one line.

function(spdx tree w file)
  get_filename_component(name ${file} NAME)
  if(NOT reuse)
    message(STATUS "Not made: ${name}, reuse is missing (apt-get install reuse)")
    return()
  endif()
  run(reuse ${reuse} --root ${tree} spdx --output ${w}/reuse.spdx)
  file(READ ${w}/reuse.spdx doc)
  string(TIMESTAMP created "%Y-%m-%dT%H:%M:%SZ" UTC)
  string(REGEX REPLACE "\nCreated: [^\n]*\n" "\nCreated: ${created}\n" doc "${doc}")
  set(uuid "[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+")
  string(REGEX REPLACE "\n(DocumentNamespace: [^\n]*-)${uuid}\n" "\n\\1@uuid@\n" doc "${doc}")
  if(NOT doc MATCHES "\nCreated: ${created}\n" OR NOT doc MATCHES "\nDocumentNamespace: [^\n]*@uuid@\n")
    stop("reuse spdx wrote no Created and DocumentNamespace lines of the form known")
  endif()
  string(SHA256 hash "${doc}")
  string(UUID uuid NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME ${hash} TYPE SHA1)
  string(REPLACE "@uuid@" "${uuid}" doc "${doc}")
  file(WRITE ${file} "${doc}")
endfunction()
