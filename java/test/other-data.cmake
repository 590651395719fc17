# A second source tree for the kit's lifecycle tests: the default sources
# with every text changed, so that an answer tells which bundle gave it.
# Places end in 镇 instead of 市, operators say 华夏 for 中国, readings are
# in upper case. cmake -DSRC=data/src -DOUT=dir -P other-data.cmake
file(REMOVE_RECURSE ${OUT})
file(COPY ${SRC}/ DESTINATION ${OUT})
foreach(name area city)
  file(READ ${SRC}/${name}.tsv text)
  string(REPLACE "市" "镇" text "${text}")
  file(WRITE ${OUT}/${name}.tsv "${text}")
endforeach()
file(READ ${SRC}/cardtype.tsv text)
string(REPLACE "中国" "华夏" text "${text}")
file(WRITE ${OUT}/cardtype.tsv "${text}")
file(READ ${SRC}/pinyin.tsv text)
string(TOUPPER "${text}" text)
file(WRITE ${OUT}/pinyin.tsv "${text}")
