# The Python wheel of each processor whose platform tag the Python package
# index takes (its wheel column: the tags as a wheel's name joins them,
# empty where the index takes none, and the release says so in one line),
# word-VERSION-py3-none-TAG.whl, which pip and pipx install from the index
# or from the file: the stripped command as the wheel's one script, which
# they put on the PATH, and the package facts as its METADATA, the README
# its description. The command is static, so a manylinux tag (the glibc
# systems) and, where the index takes it for the processor, a musllinux tag
# (Alpine and other musl systems) both hold. A signed release makes the
# index of them, wheels/ (below), which pip takes with --index-url. The
# zip is made by zip.py, beside this file, with python3's zipfile: with
# fixed times, modes and order, so the same commit gives the same bytes.

# wheel_project(VAR): the distribution's name on the package index. Where
# the index has that name taken, here is the one place to change it.
function(wheel_project var)
  set(${var} word PARENT_SCOPE)
endfunction()

function(wheel_tools var)
  set(${var} python3=python3=python3 -=twine=twine -=pipx=pipx -=wheel=python3-wheel -=pip=python3-pip
      -=installer=python3-installer
      PARENT_SCOPE)
endfunction()

function(wheel_names r row when var)
  set(names "")
  wheel_project(project)
  if(row STREQUAL "-")
    if(when STREQUAL signed)
      set(names wheels/)
    endif()
  elseif(${row}_wheel AND when STREQUAL always)
    string(REGEX REPLACE "[-_.]+" "_" dist "${project}")
    set(names ${dist}-${${r}_version}-py3-none-${${row}_wheel}.whl)
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

function(wheel_kinds var)
  set(${var} once.signed=wheels PARENT_SCOPE)
endfunction()

function(wheel_make r w row made)
  wheel_names(${r} ${row} always name)
  if(NOT name)
    return()
  endif()
  not_made(${r} ${name} python3)
  if(not_made)
    return()
  endif()
  wheel_project(project)
  string(REGEX REPLACE "-py3-none-.*$" "" stem ${name})
  set(version ${${r}_version})
  set(tree ${w}/wheel)
  file(REMOVE_RECURSE ${tree})
  set(script ${stem}.data/scripts/word)
  set(info ${stem}.dist-info)
  file(MAKE_DIRECTORY ${tree}/${stem}.data/scripts ${tree}/${info}/licenses)
  file(COPY_FILE ${${r}_stripped} ${tree}/${script})

  set(m "Metadata-Version: 2.1\nName: ${project}\nVersion: ${version}\nSummary: ${${r}_summary}\n")
  if(${r}_url)
    string(APPEND m "Home-page: ${${r}_url}\n")
  endif()
  # Name <address>, as the packager fact gives it.
  string(REGEX REPLACE " <.*$" "" author "${${r}_packager}")
  string(APPEND m "Author: ${author}\nAuthor-email: ${${r}_packager}\n")
  # The program is MIT's, the words the Unlicense's: License-Expression is
  # of a later Metadata-Version than twine and pip's tools here read.
  list(JOIN ${r}_licence " AND " licence)
  string(APPEND m "License: ${licence}\n")
  string(APPEND m "Classifier: Environment :: Console\n"
                  "Classifier: License :: OSI Approved :: MIT License\n"
                  "Classifier: License :: OSI Approved :: The Unlicense (Unlicense)\n"
                  "Classifier: Operating System :: POSIX :: Linux\n"
                  "Classifier: Topic :: Utilities\n")
  # The command needs no Python: pip's own is all it takes.
  string(APPEND m "Requires-Python: >=3\nDescription-Content-Type: text/markdown\n\n")
  # The README as the index shows it: its relative links, which lead into
  # the source tree, made plain text.
  unlinked(${${r}_src}/README.md "" readme)
  file(WRITE ${tree}/${info}/METADATA "${m}${readme}")

  string(REPLACE "." ";" tags "${${row}_wheel}")
  set(wh "Wheel-Version: 1.0\nGenerator: ${project} ${version}, cmake/channels/wheel\nRoot-Is-Purelib: false\n")
  foreach(t IN LISTS tags)
    string(APPEND wh "Tag: py3-none-${t}\n")
  endforeach()
  file(WRITE ${tree}/${info}/WHEEL "${wh}")

  set(files ${script} ${info}/METADATA ${info}/WHEEL)
  foreach(licence IN ITEMS MIT Unlicense)
    file(COPY_FILE ${${r}_src}/LICENSES/${licence}.txt ${tree}/${info}/licenses/${licence}.txt)
    list(APPEND files ${info}/licenses/${licence}.txt)
  endforeach()
  run("the zip of ${name}" ${${r}_python3} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/zip.py ${made}/${name}
      $ENV{SOURCE_DATE_EPOCH} ${tree} ${files})
endfunction()

# The processors of the release that have no wheel, said by the driver, a
# line each: a tree whose files are up to date does not make them again,
# and so does not say what they leave out.
function(wheel_once r w made)
  foreach(p IN ITEMS ${${r}_processor} ${${r}_trees})
    if(p IN_LIST ${r}_without)
      continue()
    endif()
    processor(${p} row)
    if(NOT row_wheel)
      message(STATUS "Not made: the wheel of ${p}, no platform tag that the package index takes")
    endif()
  endforeach()
endfunction()

# wheel_page(TITLE BODY VAR): VAR, an HTML page of the simple index.
function(wheel_page title body var)
  string(CONCAT page "<!DOCTYPE html>\n<html>\n  <head>\n    <meta name=\"pypi:repository-version\" content=\"1.0\">\n"
         "    <title>${title}</title>\n  </head>\n  <body>\n    <h1>${title}</h1>\n${body}  </body>\n</html>\n")
  set(${var} "${page}" PARENT_SCOPE)
endfunction()

# The package index of a signed release, MADE/wheels, in the simple layout
# that pip reads (--index-url URL/wheels/simple) and a static web server
# serves: simple/index.html names the project, and simple/PROJECT/ holds
# its wheels, those of the release and those there already (a publish puts
# every earlier version's there), and its index.html, which links to each
# by its name with its sha256. The index is not signed (pip checks no
# signature): it is made only for a signed release, as the other
# repositories are, since only a signed release is published.
function(wheel_repo r w key made)
  wheel_project(project)
  string(REGEX REPLACE "[-_.]+" "-" normal "${project}")
  string(TOLOWER ${normal} normal)
  set(dir ${made}/wheels/simple/${normal})
  file(GLOB wheels ${made}/*.whl)
  file(GLOB kept ${dir}/*.whl)
  if(NOT wheels AND NOT kept)
    return()
  endif()
  file(MAKE_DIRECTORY ${dir})
  foreach(f IN LISTS wheels)
    get_filename_component(n ${f} NAME)
    file(COPY_FILE ${f} ${dir}/${n})
  endforeach()
  file(GLOB all RELATIVE ${dir} ${dir}/*.whl)
  list(SORT all COMPARE NATURAL)
  set(links "")
  foreach(n IN LISTS all)
    file(SHA256 ${dir}/${n} sum)
    string(APPEND links "    <a href=\"${n}#sha256=${sum}\" data-requires-python=\"&gt;=3\">${n}</a><br>\n")
  endforeach()
  wheel_page("Links for ${normal}" "${links}" page)
  file(WRITE ${dir}/index.html "${page}")
  wheel_page("Simple index" "    <a href=\"${normal}/\">${normal}</a><br>\n" page)
  file(WRITE ${made}/wheels/simple/index.html "${page}")
endfunction()

# What a publish keeps, every version's wheel, and what it replaces last:
# the two pages, which name the newest.
function(wheel_kept var)
  set(${var} /wheels/simple/*/*.whl PARENT_SCOPE)
endfunction()

function(wheel_entries var)
  set(${var} /wheels/simple/index.html /wheels/simple/*/index.html PARENT_SCOPE)
endfunction()
