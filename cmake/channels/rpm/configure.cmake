# Included at configure time: writes word.spec, what rpmbuild builds the
# RPM by, into the build folder from word.spec.in beside this file: the
# version and the package facts (cmake/modules/facts.cmake), the
# description (and for the shipped list, its count of words and where they
# come from) and the changelog, the project's changelog
# turned from Debian's format into RPM's. The source's own word.spec,
# which the source archive and the source RPM carry, must be this file: the
# release stops where it is not, and says how to make it so.
#
# Debian's entry
#
#   word (1.0.0) unstable; urgency=medium
#
#     * First release. ...
#       more of it
#
#    -- word developers <dev@word.invalid>  Wed, 16 Dec 2026 12:00:00 +0000
#
# becomes RPM's
#
#   * Wed Dec 16 2026 word developers <dev@word.invalid> - 1.0.0-1
#   - First release. ...
#     more of it
#
# the day being the trailer's, in UTC. Both keep the newest entry first.
# Every % is doubled, since rpmbuild would take it for a macro.

function(rpm_configure)
  facts(rpm)
  list(JOIN rpm_licence " AND " rpm_license)
  if(rpm_url)
    set(rpm_url_tag "URL:            ${rpm_url}")
  else()
    set(rpm_url_tag "# No URL: the project has no public home page yet, and a made-up one would
# lead nowhere (rpmlint's no-url-tag is filtered for that reason).")
  endif()
  if(shipped)
    include(${CMAKE_SOURCE_DIR}/cmake/release/figures.cmake)
    file(STRINGS ${WORDLIST} words)
    list(LENGTH words words)
    grouped(words ${words})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WORDLIST})
    # The folders by rpm's own macros, which rpmbuild expands in the
    # description, as each distribution has them (openSUSE keeps the
    # documents in /usr/share/doc/packages).
    string(APPEND rpm_description "

The ${words} words come from words_alpha.txt of the public-domain
dwyl/english-words repository; %{_docdir}/word/README.md tells more,
and %{_datadir}/licenses/word/ holds both licences.")
  endif()

  file(READ ${CMAKE_SOURCE_DIR}/changelog text)
  # A semicolon would split CMake's lists: it stands as a unit separator here.
  string(ASCII 31 semi)
  string(REPLACE ";" "${semi}" text "${text}")
  string(REPLACE "%" "%%" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(rpm_changelog "")
  set(body "")
  set(version "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
      set(version ${CMAKE_MATCH_1})
      set(body "")
    elseif(line MATCHES "^ -- (.+>)  (.+)$")
      set(who "${CMAKE_MATCH_1}")
      set(when "${CMAKE_MATCH_2}")
      execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC date -u -d "${when}" "+%a %b %d %Y"
                      OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
      if(NOT rc EQUAL 0 OR version STREQUAL "" OR body STREQUAL "")
        message(FATAL_ERROR "changelog: an entry that cannot be read, ending \"${line}\"")
      endif()
      if(NOT rpm_changelog STREQUAL "")
        string(APPEND rpm_changelog "\n\n")
      endif()
      string(APPEND rpm_changelog "* ${day} ${who} - ${version}-${rpm_release}${body}")
      set(version "")
    elseif(line MATCHES "^  \\* (.*)$")
      string(APPEND body "\n- ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  (.*[^ ].*)$")
      string(APPEND body "\n${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(rpm_changelog STREQUAL "")
    message(FATAL_ERROR "changelog: no entry for the RPM")
  endif()
  string(REPLACE "${semi}" ";" rpm_changelog "${rpm_changelog}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/word.spec.in ${CMAKE_BINARY_DIR}/word.spec @ONLY)
endfunction()
rpm_configure()
