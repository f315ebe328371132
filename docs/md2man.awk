# Turns the kit's reference (docs/vexlo.md) into a man page. It reads only the small Markdown
# subset the reference is written in, and refuses anything it would render wrongly:
#
#   # name(section): summary      first line only: the title and the NAME section
#   ## Heading                    a section (.SH, upper case)
#   ### Heading                   a subsection (.SS)
#   paragraph lines               filled text; a blank line ends the paragraph
#   - item / 1. item              list items; indented lines continue the item
#   ```                           a fenced block, shown as is
#   | a | b |  and  |---|---|     a table (tbl); its first row is the heading row
#   `code`, **bold**              inline: both in bold, as man pages show literal text
#
# Only ASCII is accepted, so the page looks the same in every locale.
#
#   awk -v version=1.1 -v output=vexlo.3 -f md2man.awk vexlo.md

function fail(message) {
  printf "%s:%d: %s\n", FILENAME, FNR, message > "/dev/stderr"
  failed = 1
  exit 1
}

function emit(line) {
  print line > output
}

# Plain text to roff: the backslash, and a control character at the start of a line.
function escape(text) {
  gsub(/\\/, "\\e", text)
  return text
}

function guard(line) {
  if (line ~ /^[.']/) return "\\&" line
  return line
}

# Literal text: every hyphen a real minus, so that options and negative numbers copy as typed.
function literal(text) {
  text = escape(text)
  gsub(/-/, "\\-", text)
  return text
}

# Inline markup of one line of prose (or a table cell).
function inline(text, out, open, finish, code) {
  out = ""
  while (length(text) > 0) {
    open = index(text, "`")
    if (open == 0) {
      out = out bold(text)
      break
    }
    out = out bold(substr(text, 1, open - 1))
    text = substr(text, open + 1)
    finish = index(text, "`")
    if (finish == 0) fail("unclosed ` in: " $0)
    code = substr(text, 1, finish - 1)
    out = out "\\fB" literal(code) "\\fR"
    text = substr(text, finish + 1)
  }
  return out
}

function bold(text, out, open, finish) {
  out = ""
  while ((open = index(text, "**")) > 0) {
    out = out escape(substr(text, 1, open - 1))
    text = substr(text, open + 2)
    finish = index(text, "**")
    if (finish == 0) fail("unclosed ** in: " $0)
    out = out "\\fB" escape(substr(text, 1, finish - 1)) "\\fR"
    text = substr(text, finish + 2)
  }
  return out escape(text)
}

function trim(text) {
  sub(/^[ \t]+/, "", text)
  sub(/[ \t]+$/, "", text)
  return text
}

# Splits a table row into cells[1..n]; "\|" stands for a bar inside a cell.
function split_row(line, cells, n, i, parts) {
  gsub(/\\\|/, "\001", line)
  line = trim(line)
  sub(/^\|/, "", line)
  sub(/\|$/, "", line)
  n = split(line, parts, "|")
  for (i = 1; i <= n; ++i) {
    cells[i] = trim(parts[i])
    gsub(/\001/, "|", cells[i])
  }
  return n
}

function flush_table(i, j, n, format, cells, row) {
  if (table_rows == 0) return
  emit(".TS")
  # nokeep: a row's text block may run over a page break. Kept whole, a block near the foot of a
  # page makes groff warn that it "will not fit on one page" at some widths (lintian's 120).
  emit("tab(\t) nokeep;")
  format = ""
  for (j = 1; j <= table_columns; ++j) format = format (j > 1 ? " " : "") "lb"
  emit(format)
  format = ""
  for (j = 1; j <= table_columns; ++j)
    format = format (j > 1 ? " " : "") (j == table_columns ? "lx" : "l")
  emit(format ".")
  for (i = 1; i <= table_rows; ++i) {
    n = split_row(table[i], cells)
    if (n != table_columns) fail("row " i " of a table has " n " cells, not " table_columns)
    # Only the last column wraps: the others are short names and numbers that keep their width.
    row = ""
    for (j = 1; j < n; ++j) row = row (j == 1 ? "\\&" : "\t\\&") inline(cells[j])
    emit(row (n > 1 ? "\t" : "") "T{")
    emit(guard(inline(cells[n])))
    emit("T}")
    if (i == 1) emit("_")
  }
  emit(".TE")
  table_rows = 0
}

function end_block() {
  flush_table()
  in_paragraph = 0
  in_item = 0
}

function start_paragraph() {
  if (!in_paragraph && !in_item) emit(".PP")
  in_paragraph = 1
}

BEGIN {
  if (output == "") output = "/dev/stdout"
  in_code = 0
  in_paragraph = 0
  in_item = 0
  table_rows = 0
}

/[\200-\377]/ { fail("only ASCII is accepted") }

in_code {
  if ($0 ~ /^```/) {
    emit(".fi")
    emit(".RE")
    in_code = 0
    next
  }
  emit($0 == "" ? "\\&" : guard(literal($0)))
  next
}

FNR == 1 {
  if ($0 !~ /^# [a-z_]+\([0-9]\): /) fail("the first line must be \"# name(section): summary\"")
  name = $0
  sub(/^# /, "", name)
  summary = name
  sub(/\(.*/, "", name)
  section = $0
  sub(/^[^(]*\(/, "", section)
  sub(/\).*/, "", section)
  sub(/^[^:]*: /, "", summary)
  emit("'\\\" t")
  source = FILENAME
  sub(/.*\//, "", source)
  emit(".\\\" Made from " source " by md2man.awk; edit that file, not this one.")
  emit(".TH " toupper(name) " " section " \"\" \"VEXLO " version "\" \"VEXLO reference\"")
  # Left-aligned and unhyphenated: names like VEXLO_STEP_FRAME must stay whole.
  emit(".ad l")
  emit(".nh")
  emit(".SH NAME")
  emit(name " \\- " escape(summary))
  next
}

/^```/ {
  end_block()
  emit(".PP")
  emit(".RS 4")
  emit(".nf")
  in_code = 1
  next
}

/^[ \t]*$/ {
  end_block()
  next
}

/^\|/ {
  in_paragraph = 0
  in_item = 0
  if ($0 ~ /^\|[ :|-]+\|[ \t]*$/) {
    if (table_rows != 1) fail("a table's separator row must follow its heading row")
    next
  }
  if (table_rows == 0) table_columns = split_row($0, first_cells)
  table[++table_rows] = $0
  next
}

/^### / {
  end_block()
  emit(".SS \"" escape(substr($0, 5)) "\"")
  next
}

/^## / {
  end_block()
  emit(".SH \"" toupper(escape(substr($0, 4))) "\"")
  next
}

/^#/ { fail("only the first line may be a level-one heading") }

/^- / {
  flush_table()
  in_paragraph = 0
  in_item = 1
  emit(".IP \\(bu 2")
  emit(guard(inline(substr($0, 3))))
  next
}

/^[0-9]+\. / {
  flush_table()
  in_paragraph = 0
  in_item = 1
  number = $0
  sub(/\..*/, "", number)
  emit(".IP " number ". 4")
  emit(guard(inline(substr($0, length(number) + 3))))
  next
}

in_item && /^  +[^ ]/ {
  emit(guard(inline(trim($0))))
  next
}

{
  if (table_rows > 0) fail("text directly after a table; leave a blank line")
  start_paragraph()
  emit(guard(inline(trim($0))))
}

END {
  if (failed) exit 1
  if (in_code) fail("unclosed ``` block")
  flush_table()
}
