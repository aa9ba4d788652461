// The description language's highlighting, from the words the Vim syntax knows: words are
// split by blanks and "=" only (a tab belongs to its word, and is marked as the slip it
// almost always is), a ";" line is a comment, and a command stands first on its line.
import { StreamLanguage } from '@codemirror/language';

const COMMANDS = new Set(['INIT', 'LOAD', 'INITIAL', 'PRINT', 'GRAPHICS', 'HORIZONTAL',
  'VERTICAL', 'UNDERLINE', 'FONT', 'ASSIGNMENT', 'SCAN', 'PASS']);
const KEYWORDS = new Set(['ON', 'OFF', 'DENSITY', 'MAX', 'MOVEMENT', 'HMI', 'STARTPAGE',
  'ENDPAGE', 'VMI', 'BIT', 'FIRST', 'LAST', 'WIDTH', 'SPACEWIDTH', 'TRANSLATION',
  'PROPORTIONAL', 'RECODE', 'HEIGHT', 'ROWINC', 'COLINC', 'VER', 'MSBOT', 'PAD', 'NBIT',
  'BYTE', 'ROW', 'COL', 'START', 'END', 'NPASS', 'Q', 'VERT', 'QUALITY']);
// Only the first three characters of a long control-code name count (ESCAPE is ESC); a
// two-letter name must be the whole word.
const MNEMONIC3 = /^(NUL|SOH|STX|ETX|EOT|ENQ|ACK|BEL|DLE|DC[1-4]|NAK|SYN|ETB|CAN|SUB|ESC)/;
const MNEMONIC2 = /^(BS|HT|LF|VT|FF|CR|SO|SI|EM|FS|GS|RS|US|SP)$/;

function wordStyle(word, first) {
  if (first && COMMANDS.has(word)) return 'keyword';
  if (KEYWORDS.has(word) || /^(?:F[0-7]|[SP]\d)$/.test(word)) return 'propertyName';
  if (/^\d/.test(word)) return 'number';
  if (/^[-+]\d/.test(word)) return 'number';
  if (word.startsWith('%')) return 'variableName.special';
  if (MNEMONIC3.test(word) || MNEMONIC2.test(word)) return 'atom';
  return null;
}

export const descriptionLanguage = StreamLanguage.define({
  name: 'prndesc',
  startState: () => ({}),
  token(stream) {
    if (stream.sol() && stream.match(/^ *;.*/)) return 'comment';
    if (stream.match(/^ +/)) return null;
    if (stream.eat('=')) return 'operator';
    const first = /^ *$/.test(stream.string.slice(0, stream.pos));
    const word = stream.match(/^[^ =]+/);
    if (!word) {
      stream.next();
      return null;
    }
    if (word[0].includes('\t')) return 'invalid';
    return wordStyle(word[0], first);
  },
  languageData: { commentTokens: { line: ';' } },
});
