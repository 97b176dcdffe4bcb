# cmake -DOUT=FILE -DSOURCES="a.man;b.man" -P join.cmake
# Writes the sources one after the other into OUT, each ending in a line
# feed, so that no entry runs into the next file's first line.
set(text "")
foreach(source IN LISTS SOURCES)
  file(READ ${source} part)
  string(APPEND text "${part}")
  if(NOT part MATCHES "\n$")
    string(APPEND text "\n")
  endif()
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
