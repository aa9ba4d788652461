// The grammar is the one of editors/textmate and the licence the project's: both are copied in
// as the extension is packed, so that no second copy is kept.
'use strict';
const fs = require('fs');
const path = require('path');

for (const [from, to] of [['../textmate/prndesc.tmLanguage.json', 'prndesc.tmLanguage.json'],
                          ['../../LICENSE', 'LICENSE']]) {
  fs.copyFileSync(path.join(__dirname, from), path.join(__dirname, to));
}
