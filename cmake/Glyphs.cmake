# Glyph table of code page 437, made at build time from Debian's console-data font.
# (The generator comes with the text renderer; until then no table is built.)
set(GLYPH_SOURCE "")
