# cmake -DSOURCE_DIR=<repo> -DFOLDERS=<a,b,...> -P CheckLocaleFreeNumbers.cmake
# Fails when a source under the folders reads or writes a double by the C library's locale: the
# readers strtod, strtof, strtold, atof and std::stod (and its kin), a printf or scanf of the
# C library whose format holds a %e, %f, %g or %a, or a change of the locale (setlocale,
# std::locale::global, imbue, QLocale::setDefault) or a look at the system's number formats
# (localeconv, nl_langinfo, QLocale::system). A figure's text always has "." for its point: the
# program converts through platform/basic/NumberText.h. std::to_string of a double cannot be
# told from the text; the C locale the programs keep for numbers, and the suite's second run
# under a decimal-comma locale, hold it. Folders named fixtures are not looked in.
include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)
string(REPLACE "," ";" folders "${FOLDERS}")

# path (from SOURCE_DIR) => what it may call, each with its reason.
set(allowed
    # The one place that sets the C library's numbers to the program's own form.
    "src/platform/basic/NumberText.cpp=>setlocale"
    # The tests' own locale, for the tests that read and print figures under other locales.
    "tests/support/TestLocale.cpp=>(setlocale|localeconv)")

set(readers "(^|[^A-Za-z0-9_])(strtod|strtof|strtold|wcstod|atof|stod|stof|stold)[ \t]*\\(")
set(locales
    "(^|[^A-Za-z0-9_])(setlocale|localeconv|nl_langinfo|imbue)[ \t]*\\(|std::locale::global|QLocale::setDefault|QLocale::system")
# A call of the C library's printf or scanf family (not Qt's asprintf nor SQLite's, which never
# follow the locale) up to the end of its first text, which is its format.
string(ASCII 1 semicolon)
set(formatted
    "(^|[^A-Za-z0-9_:])(std::)?(v?f?s?n?printf|dprintf|v?f?s?scanf)[ \t\r\n]*\\([^\"${semicolon}{}]*\"([^\"\\\\]|\\\\.)*\"")
set(doubleConversion "%[-+ #0-9.*']*(hh|h|ll|l|L|q|j|z|t)?[aAeEfFgG]")

set(failures "")
foreach(folder ${folders})
  qv_sources_below(${SOURCE_DIR}/${folder} "(^|/)fixtures/" sources)
  foreach(source ${sources})
    set(relative ${folder}/${source})
    file(READ ${SOURCE_DIR}/${relative} text)
    string(REPLACE ";" "${semicolon}" text "${text}")
    set(found "")
    string(REGEX MATCHALL "${readers}" calls "${text}")
    list(APPEND found ${calls})
    string(REGEX MATCHALL "${locales}" calls "${text}")
    list(APPEND found ${calls})
    string(REGEX MATCHALL "${formatted}" calls "${text}")
    foreach(call ${calls})
      string(FIND "${call}" "\"" quote)
      string(SUBSTRING "${call}" ${quote} -1 format)
      string(REPLACE "%%" "" format "${format}")
      if(format MATCHES "${doubleConversion}")
        list(APPEND found "${call}")
      endif()
    endforeach()
    foreach(call ${found})
      string(REGEX REPLACE "^[^A-Za-z_]+" "" call "${call}")
      string(REGEX REPLACE "[ \t\r\n]+" " " call "${call}")
      string(REPLACE "${semicolon}" " " call "${call}")
      set(pass FALSE)
      foreach(entry ${allowed})
        string(FIND "${entry}" "=>" at)
        string(SUBSTRING "${entry}" 0 ${at} path)
        math(EXPR at "${at} + 2")
        string(SUBSTRING "${entry}" ${at} -1 what)
        if(relative STREQUAL path AND call MATCHES "^${what}")
          set(pass TRUE)
        endif()
      endforeach()
      if(NOT pass)
        list(APPEND failures "${relative}: ${call}")
      endif()
    endforeach()
  endforeach()
endforeach()
qv_fail_on(failures
           "Figures read or written by the C library's locale (use platform/basic/NumberText.h)")
message(STATUS "${FOLDERS}: every figure read and written without the C library's locale")
