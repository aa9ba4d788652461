" Vim syntax file
" Language:   printer driver descriptions (prncomp, for the QUORVEN text processor)
" Filenames:  *.prd, and descriptions recognised by their first command
"
" The highlighting follows the translator's own reading of a line, so that its traps
" show: words are separated by blanks only (a tab belongs to its word), keywords are
" upper case, and a block owns the lines that follow it only while they begin with one
" of its keywords, so a keyword line after a blank or comment line is an error here.

if exists('b:current_syntax')
  finish
endif
let s:cpo_save = &cpo
set cpo&vim

syn case match
" Where a block or a table ends decides what every later line means.
syn sync fromstart
" Of two items that match at the same place Vim takes the one defined last, so each
" catch-all for a slip comes before the items it stands behind.

" Where a word begins and ends: blanks, the "=" word and the ends of the line.
let s:wb = '\%(^\|[ =]\)\@1<='
let s:we = '\%([ =]\|$\)\@='
" A keyword stands first on its line, or after the last entry of a table.
let s:kb = '\%(^\| \)\@1<='
" The control-code names: only the first three characters of a word count, so ESCAPE
" is ESC, while a two-letter name must be the whole word.
let s:mn3 = '\%(NUL\|SOH\|STX\|ETX\|EOT\|ENQ\|ACK\|BEL\|DLE\|DC[1-4]\|NAK\|SYN\|ETB\|CAN\|SUB\|ESC\)[^ =]*'
let s:mn2 = '\%(BS\|HT\|LF\|VT\|FF\|CR\|SO\|SI\|EM\|FS\|GS\|RS\|US\|SP\)' . s:we
" A code where a table wants one: a name, a decimal number or a single character.
let s:code = '\%(' . s:mn3 . '\|' . s:mn2 . '\|\d[^ =]*\|[^ =]' . s:we . '\|=\)'
" The first word that is no code ends a table: one of two characters or more that begins
" with no digit and is no name.
let s:noncode = '\%([^ =0-9][^ =]\)\@=\%(' . s:mn3 . '\|' . s:mn2 . '\)\@!'
let s:propentry = s:kb . s:code . ' *= *[^ =]*'
let s:recodeentry = s:kb . s:code . ' *= *\%(\%(\d\)\@![^ =]\+ \+\)\=\%(\d[^ =]*\)\='

function! s:Match(group, pattern, options) abort
  execute 'syn match' a:group '/' . a:pattern . '/' a:options
endfunction

" A block: its command line and the lines that follow while they begin with a keyword.
function! s:Block(group, start, keywords, contains) abort
  execute 'syn region' a:group 'start=/^ *\zs' . a:start . '/'
        \ 'end=/^\%( *\%(' . a:keywords . '\)' . s:we . '\)\@!/'
        \ 'contains=prndescCommand,prndescKeyword,prndescTab' . a:contains
endfunction

" A tab anywhere but in a comment is part of a word, and almost always a slip.
syn match prndescTab /\t/

" A line whose first word is no command stops the translation.
call s:Match('prndescUnknown', '^ *\zs\%([^ =]\+\|=\)', 'contains=prndescTab')
syn match prndescComment /^ *\zs;.*/ contains=prndescTodo,@Spell
syn keyword prndescTodo contained TODO FIXME XXX

" Sequences: every word is one byte, or three for a "%" word.
call s:Match('prndescBadCode', s:wb . '[^ =]\{2,}', 'contained contains=prndescTab')
call s:Match('prndescNumber', s:wb . '\d[^ =]*', 'contained contains=prndescTab')
call s:Match('prndescMnemonic', s:wb . '\%(' . s:mn3 . '\|' . s:mn2 . '\)', 'contained contains=prndescTab')
call s:Match('prndescPercent', s:wb . '%[^ =]\+', 'contained contains=prndescTab')
call s:Match('prndescCharacter', s:wb . '[^ =]' . s:we . '\|=', 'contained contains=prndescTab')
syn cluster prndescCode contains=prndescBadCode,prndescNumber,prndescMnemonic,prndescPercent,prndescCharacter
syn match prndescSequence /.*/ contained contains=@prndescCode

" The words after a keyword, one by one; the blanks between them are gaps.
syn match prndescIgnored /.*/ contained
call s:Match('prndescBadValue', '[^ =]\+\|=', 'contained contains=prndescTab nextgroup=prndescIgnored')
syn match prndescDigitGap / \+/ contained nextgroup=prndescValue,prndescBadValue
syn match prndescNumberGap / \+/ contained nextgroup=prndescValue,prndescSignedValue,prndescBadValue
call s:Match('prndescValue', '\d[^ =]*', 'contained contains=prndescTab nextgroup=prndescIgnored')
call s:Match('prndescSignedValue', '[-+]\d[^ =]*', 'contained contains=prndescTab nextgroup=prndescIgnored')
syn match prndescFileGap / \+/ contained nextgroup=prndescFile
call s:Match('prndescFile', '[^ =]\+\|=', 'contained contains=prndescTab nextgroup=prndescIgnored')
syn match prndescRefGap / \+/ contained nextgroup=prndescFontRef,prndescBadValue
call s:Match('prndescFontRef', '[^ =]\+', 'contained contains=prndescTab nextgroup=prndescIgnored')

" LOAD takes the next word as the name; a word after it starts a new command.
syn match prndescLoadGap / \+/ contained nextgroup=prndescLoadName
call s:Match('prndescLoadName', '[^ =]\+\|=', 'contained contains=prndescTab nextgroup=prndescLoadAfter,prndescLoadExtra')
syn match prndescLoadAfter / \+/ contained nextgroup=prndescLoadExtra,prndescLoadComment
syn match prndescLoadExtra /[^ ].*/ contained contains=prndescTab
syn match prndescLoadComment /;.*/ contained

" FONT name, or FONT name = file for a graphical font, whose file begins with a letter.
syn match prndescFontGap / \+/ contained nextgroup=prndescFontName,prndescBadHeader
syn match prndescBadHeader /[^ ].*/ contained contains=prndescTab
call s:Match('prndescFontName', '[^ =]\+', 'contained contains=prndescTab nextgroup=prndescFontNameEnd,prndescHeaderEquals')
syn match prndescFontNameEnd / \+/ contained nextgroup=prndescBadHeader,prndescHeaderEquals
syn match prndescHeaderEquals /=/ contained nextgroup=prndescGraphicGap,prndescBadName,prndescGraphicFile
syn match prndescGraphicGap / \+/ contained nextgroup=prndescBadName,prndescGraphicFile
call s:Match('prndescBadName', '[^ =]\+\|=', 'contained contains=prndescTab nextgroup=prndescIgnored')
call s:Match('prndescGraphicFile', '\a[^ =]*', 'contained contains=prndescTab nextgroup=prndescIgnored')

" ASSIGNMENT name: at most 20 characters.
syn match prndescAssignGap / \+/ contained nextgroup=prndescAssignName,prndescBadName
call s:Match('prndescAssignName', '[^ =]\{1,20}' . s:we, 'contained contains=prndescTab nextgroup=prndescIgnored')

" SCAN and PASS parameters: LETTER=VALUE, of which only the first letter counts, on the
" command line and on the numbered lines S1.. and P1.. that follow it.
call s:Match('prndescBadParameter', s:wb . '[^ =]\+', 'contained contains=prndescTab')
syn match prndescLabel /\%(^ *\)\@<=[SP]\d[^ =]*/ contained
for [s:line, s:letters] in [['SCAN ', 'SHWVRCMPNB'], ['S\d[^ =]* ', 'RCSE'], ['PASS ', 'NQ'], ['P\d[^ =]* ', 'VSQWA']]
  call s:Match('prndescParameter', '\%(^ *' . s:line . '.*\)\@<=' . s:kb . '[' . s:letters . '][^ =]*\ze *=', 'contained')
endfor
syn match prndescEquals /=/ contained
call s:Match('prndescParamValue', '\%(= *\)\@40<=[-+]\=\d[^ =]*', 'contained contains=prndescTab')

" Commands: the three one-line ones, and the first words of the blocks.
call s:Match('prndescCommand', '^ *\zsINIT' . s:we, 'nextgroup=prndescSequence')
call s:Match('prndescCommand', '^ *\zsLOAD' . s:we, 'nextgroup=prndescLoadGap,prndescLoadName')
call s:Match('prndescCommand', '^ *\zsINITIAL' . s:we, 'nextgroup=prndescRefGap,prndescBadValue')
call s:Match('prndescCommand', '\%(^ *\)\@<=\%(PRINT\|GRAPHICS\|HORIZONTAL\|VERTICAL\|UNDERLINE\)' . s:we,
      \ 'contained nextgroup=prndescIgnored')
call s:Match('prndescCommand', '\%(^ *\)\@<=FONT' . s:we, 'contained nextgroup=prndescFontGap,prndescBadHeader')
call s:Match('prndescCommand', '\%(^ *\)\@<=ASSIGNMENT' . s:we, 'contained nextgroup=prndescAssignGap,prndescBadName')
call s:Match('prndescCommand', '\%(^ *\)\@<=\%(SCAN\|PASS\)' . s:we, 'contained')

let s:fontkeys = 'ON\|OFF\|LOAD\|FIRST\|LAST\|WIDTH\|SPACEWIDTH\|TRANSLATION\|PROPORTIONAL\|RECODE'
call s:Block('prndescPrintBlock', 'PRINT' . s:we, 'ON\|OFF', '')
call s:Block('prndescGraphicsBlock', 'GRAPHICS' . s:we, 'ON\|OFF\|DENSITY\|MAX', '')
call s:Block('prndescHorizontalBlock', 'HORIZONTAL' . s:we, 'MOVEMENT\|HMI\|MAX', '')
call s:Block('prndescVerticalBlock', 'VERTICAL' . s:we, 'MOVEMENT\|STARTPAGE\|ENDPAGE\|VMI\|MAX', '')
call s:Block('prndescUnderlineBlock', 'UNDERLINE' . s:we, 'ON\|OFF\|PASS\|BIT', '')
call s:Block('prndescFontBlock', 'FONT' . s:we, s:fontkeys,
      \ ',prndescTranslation,prndescProportional,prndescRecode')
call s:Block('prndescGraphicalFontBlock', 'FONT\ze \+[^ =]\+ *=', s:fontkeys,
      \ ',prndescTranslation,prndescRefused,prndescProportional,prndescRecode')
call s:Block('prndescAssignmentBlock', 'ASSIGNMENT' . s:we, 'F[0-7]', '')

" SCAN and PASS, with their numbered lines.
syn cluster prndescRaster contains=prndescBadParameter,prndescLabel,prndescParameter,prndescEquals,prndescParamValue,prndescTab
execute 'syn region prndescScanBlock start=/^ *\zsSCAN' . s:we . '/ end=/^\%( *S\d\)\@!/'
      \ 'contains=prndescCommand,@prndescRaster'
execute 'syn region prndescPassBlock start=/^ *\zsPASS' . s:we . '/ end=/^\%( *P\d\)\@!/'
      \ 'contains=prndescCommand,@prndescRaster'

" Keywords of the blocks, each followed by what it reads.
call s:Match('prndescKeyword', s:kb . '\%(ON\|OFF\|MOVEMENT\|STARTPAGE\|ENDPAGE\)' . s:we, 'contained nextgroup=prndescSequence')
" The numbers of the device blocks must begin with a digit.
call s:Match('prndescKeyword', s:kb . '\%(DENSITY\|MAX\|HMI\|VMI\|PASS\|BIT\)' . s:we,
      \ 'contained nextgroup=prndescDigitGap,prndescBadValue')
" Those of a font may have a sign; a word without digits stores 0.
call s:Match('prndescKeyword', s:kb . '\%(FIRST\|LAST\|WIDTH\|SPACEWIDTH\)' . s:we,
      \ 'contained nextgroup=prndescNumberGap,prndescBadValue')
call s:Match('prndescKeyword', s:kb . 'LOAD' . s:we, 'contained nextgroup=prndescFileGap,prndescFile')
call s:Match('prndescKeyword', s:kb . 'F[0-7]' . s:we, 'contained nextgroup=prndescRefGap,prndescBadValue')
call s:Match('prndescTranslation', s:kb . 'TRANSLATION' . s:we, 'contained nextgroup=prndescIgnored')
" A graphical font takes no ON, OFF or LOAD line.
call s:Match('prndescRefused', s:kb . '\%(ON\|OFF\|LOAD\)' . s:we, 'contained nextgroup=prndescIgnored')

" PROPORTIONAL code=width and RECODE code=newcode or code=font newcode: entries over any
" number of lines, blank lines included, up to the first word that is no code. A ";"
" alone is the code 59 there, not a comment. The end, found once past the entries, holds
" (keepend): looking for it again after every entry makes long tables slow.
execute 'syn region prndescProportional matchgroup=prndescKeyword start=/' . s:kb . 'PROPORTIONAL' . s:we . '/'
      \ 'skip=/' . s:propentry . '/ end=/^\ze *' . s:noncode . '\|\ze \+' . s:noncode . '/'
      \ 'keepend contained contains=prndescBadEntry,prndescPropEntry,prndescTab'
execute 'syn region prndescRecode matchgroup=prndescKeyword start=/' . s:kb . 'RECODE' . s:we . '/'
      \ 'skip=/' . s:recodeentry . '/ end=/^\ze *' . s:noncode . '\|\ze \+' . s:noncode . '/'
      \ 'keepend contained contains=prndescBadEntry,prndescRecodeEntry,prndescTab'
call s:Match('prndescBadEntry', '[^ ]\+', 'contained contains=prndescTab')
call s:Match('prndescPropEntry', s:kb . s:code . ' *=', 'contained contains=@prndescCode,prndescEquals'
      \ . ' nextgroup=prndescWidthGap,prndescBadWidth,prndescWidth')
syn match prndescWidthGap / \+/ contained nextgroup=prndescBadWidth,prndescWidth
call s:Match('prndescBadWidth', '[^ =]\+', 'contained contains=prndescTab')
call s:Match('prndescWidth', '[-+]\=\d[^ =]*', 'contained contains=prndescTab')
call s:Match('prndescRecodeEntry', s:kb . s:code . ' *=', 'contained contains=@prndescCode,prndescEquals'
      \ . ' nextgroup=prndescNewCodeGap,prndescRecodeTarget,prndescNewCode')
syn match prndescNewCodeGap / \+/ contained nextgroup=prndescRecodeTarget,prndescNewCode
call s:Match('prndescRecodeTarget', '\%(\d\)\@![^ =]\+\ze \+\d', 'contained contains=prndescTab nextgroup=prndescTargetGap')
syn match prndescTargetGap / \+/ contained nextgroup=prndescNewCode
call s:Match('prndescNewCode', '\d[^ =]*', 'contained contains=prndescTab')

hi def link prndescComment      Comment
hi def link prndescTodo         Todo
hi def link prndescCommand      Statement
hi def link prndescKeyword      Type
hi def link prndescParameter    Type
hi def link prndescLabel        Label
hi def link prndescMnemonic     SpecialChar
hi def link prndescNumber       Number
hi def link prndescValue        Number
hi def link prndescSignedValue  Number
hi def link prndescParamValue   Number
hi def link prndescWidth        Number
hi def link prndescNewCode      Number
hi def link prndescCharacter    Character
hi def link prndescPercent      Special
hi def link prndescEquals       Operator
hi def link prndescHeaderEquals Operator
hi def link prndescFontName     Identifier
hi def link prndescFontRef      Identifier
hi def link prndescRecodeTarget Identifier
hi def link prndescAssignName   Identifier
hi def link prndescFile         String
hi def link prndescLoadName     String
hi def link prndescGraphicFile  String
hi def link prndescIgnored      Comment
hi def link prndescLoadComment  Comment
hi def link prndescTab          Error
hi def link prndescUnknown      Error
hi def link prndescBadCode      Error
hi def link prndescBadValue     Error
hi def link prndescBadWidth     Error
hi def link prndescBadHeader    Error
hi def link prndescBadName      Error
hi def link prndescBadEntry     Error
hi def link prndescBadParameter Error
hi def link prndescLoadExtra    Error
hi def link prndescTranslation  Error
hi def link prndescRefused      Error

delfunction s:Match
delfunction s:Block
unlet s:wb s:we s:kb s:mn3 s:mn2 s:code s:noncode s:propentry s:recodeentry s:fontkeys s:line s:letters

let b:current_syntax = 'prndesc'

let &cpo = s:cpo_save
unlet s:cpo_save
