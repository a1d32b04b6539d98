# cmake -DPAGE=FILE -P finish_page.cmake: after the .TH line of a page go-md2man wrote,
# turns hyphenation off (.TH turns it back on) and sets the text ragged right, so that
# no option is split at a line end and the synopsis keeps single spaces.
file(READ ${PAGE} text)
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n.ad l\n" text "${text}")
file(WRITE ${PAGE} "${text}")
