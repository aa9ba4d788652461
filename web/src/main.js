// The playground: the editor, checked as you type by the translator's own checker in a
// worker, with the language server's quick fixes and layout; the listing, bytes, fonts and
// raster of the translated driver; examples, a share link in the address's fragment, the
// driver's download and drivers opened from disk. Nothing leaves the page.
import { EditorView, basicSetup } from 'codemirror';
import { Compartment, EditorState, StateEffect, StateField } from '@codemirror/state';
import { Decoration, hoverTooltip, lineNumbers } from '@codemirror/view';
import { forEachDiagnostic, linter, lintGutter } from '@codemirror/lint';
import { defaultHighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { descriptionLanguage } from './language.js';
import { fragmentOf, textOfFragment } from './share.js';
import { ByteView } from './bytes.js';
import { drawFonts, drawRaster } from './fonts.js';
import EXAMPLES from 'prn:examples';
import WORKER_SOURCE from 'prn:worker';

// ---- the workers: each answers its requests in order, by id. The checker has one of its own,
// so that the diagnostics of a keystroke never wait behind the translation of the text before.
function startWorker() {
  const worker = new Worker(URL.createObjectURL(new Blob([WORKER_SOURCE],
    { type: 'text/javascript' })));
  const pending = new Map();
  let nextRequest = 0;
  worker.onmessage = (event) => {
    const { id, result, failure, took } = event.data;
    const request = pending.get(id);
    pending.delete(id);
    stats.calls[request.name] = { roundTrip: Math.round(performance.now() - request.sent),
      inWorker: took };
    if (failure !== undefined) request.reject(new Error(failure));
    else request.resolve(result);
  };
  return (name, ...args) => new Promise((resolve, reject) => {
    const id = nextRequest++;
    pending.set(id, { name, sent: performance.now(), resolve, reject });
    worker.postMessage({ id, call: name, args });
  });
}
const checker = startWorker();
const call = startWorker();

// What the page has measured, for its tests and for anyone curious.
const stats = { calls: {}, checks: 0, lastEdit: 0, lastLatency: 0, translations: 0, ready: false,
  checkedText: null, translatedText: null };
window.prnPage = { stats };

const $ = (id) => document.getElementById(id);
const status = (text) => { $('status').textContent = text; };

// ---- the characters of code page 866 as a DOS screen shows them: the letters through the
// translator's table, and below 32 and at 127 the pictures the screen's font has there
const SCREEN_CONTROLS = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
let glyphs = [];
async function loadGlyphs() {
  const all = await call('toUnicode', Uint8Array.from({ length: 256 }, (_, i) => i));
  glyphs = Array.from(all);
  Array.from(SCREEN_CONTROLS).forEach((picture, code) => { glyphs[code] = picture; });
  glyphs[127] = '⌂';
}

// ---- lines marked in the editor from the byte view
const markLine = StateEffect.define();
const markedLine = StateField.define({
  create: () => Decoration.none,
  update(marks, transaction) {
    marks = marks.map(transaction.changes);
    for (const effect of transaction.effects) {
      if (!effect.is(markLine)) continue;
      const line = effect.value;
      const doc = transaction.state.doc;
      marks = line > 0 && line <= doc.lines
        ? Decoration.set([Decoration.line({ class: 'cm-madeLine' }).range(doc.line(line).from)])
        : Decoration.none;
    }
    return marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// ---- the language server's diagnostics as the editor's: the server already puts each note in
// its error's text and publishes it at its own place, so the page shows them as they come
function positionOf(doc, place) {
  if (place.line >= doc.lines) return doc.length;
  const line = doc.line(place.line + 1);
  return Math.min(line.from + place.character, line.to);
}

// The server's edits as one transaction's changes, all at places of `doc`.
function changesOf(doc, edits) {
  return edits.map(({ range, newText }) =>
    ({ from: positionOf(doc, range.start), to: positionOf(doc, range.end), insert: newText }));
}

// A fix's edits stand at places of the text it was made for: once the text has changed, a
// newer check brings the fixes that fit it, so a stale one does nothing.
function applyEdits(view, doc, edits) {
  if (view.state.doc !== doc || edits.length === 0) return false;
  view.dispatch({ changes: changesOf(doc, edits), userEvent: 'input' });
  return true;
}

// The server ties each fix to the diagnostics it answers by their range and message.
const answerKey = ({ range, message }) => JSON.stringify([range, message]);

function actionsOf(doc, fixes) {
  const actions = new Map();
  for (const { title, edits, answers } of fixes) {
    const action = { name: title, apply: (view) => applyEdits(view, doc, edits) };
    for (const answered of answers) {
      const key = answerKey(answered);
      actions.set(key, [...(actions.get(key) || []), action]);
    }
  }
  return actions;
}

function diagnosticOf(doc, { range, severity, source, message }, actions) {
  const from = positionOf(doc, range.start);
  const diagnostic = { from, to: Math.max(from, positionOf(doc, range.end)), severity, source,
    message };
  const fixes = actions.get(answerKey({ range, message }));
  return fixes ? { ...diagnostic, actions: fixes } : diagnostic;
}

function diagnosticsOf(doc, found, fixes) {
  const actions = actionsOf(doc, fixes);
  return found.map((diagnostic) => diagnosticOf(doc, diagnostic, actions));
}

function countFindings(found) {
  const errors = found.filter((d) => d.severity === 'error').length;
  const warnings = found.filter((d) => d.severity === 'warning').length;
  const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;
  return errors || warnings ? `${plural(errors, 'error')}, ${plural(warnings, 'warning')}`
    : 'no findings';
}

// One check at a time: a text edited while the check before was running is checked once that
// one is done, and only if it is still the newest (the editor starts a run for each newer one).
let checking = Promise.resolve();
async function lintSource(view) {
  const doc = view.state.doc;
  await checking;
  if (view.state.doc !== doc) return [];
  const text = doc.toString();
  // The fixes come from the same worker, over the document the diagnostics just made; a text
  // they fail on still shows its diagnostics.
  const run = Promise.all([checker('diagnostics', text),
    checker('quickFixes', text).catch(() => [])]);
  checking = run.catch(() => {});
  let found, fixes;
  try {
    [found, fixes] = await run;
  } catch (error) {
    status(`check failed: ${error.message}`);
    return [];
  }
  stats.checks += 1;
  stats.checkedText = text;
  if (stats.lastEdit) stats.lastLatency = performance.now() - stats.lastEdit;
  $('findings').textContent = countFindings(found);
  document.body.dataset.checks = stats.checks;
  updateDriver(text);
  if (shownPane === 'report') showReport(text);
  return diagnosticsOf(doc, found, fixes);
}

// prncheck's JSON report, as scripts and CI annotations read it.
async function showReport(text) {
  const report = await checker('report', text);
  $('report').textContent = JSON.stringify(JSON.parse(report), null, 2);
}

// ---- hover: the language server's explanation of the word under the pointer
const hover = hoverTooltip(async (view, pos) => {
  const line = view.state.doc.lineAt(pos);
  const found = await checker('hover', view.state.doc.toString(), line.number - 1,
    pos - line.from);
  if (!found) return null;
  return {
    pos: positionOf(view.state.doc, found.range.start),
    end: positionOf(view.state.doc, found.range.end),
    create() {
      const dom = document.createElement('div');
      dom.className = 'hover-text';
      dom.textContent = found.markdown.replace(/```\w*\n?/g, '').replace(/[*`]/g, '');
      return { dom };
    },
  };
});

// ---- completion: the language server's words for the place being typed at
const COMPLETION_TYPES = { keyword: 'keyword', controlCode: 'constant', font: 'variable' };
async function completions(context) {
  const word = context.matchBefore(/[^ =]*/);
  if (!context.explicit && word.from === word.to) return null;
  const line = context.state.doc.lineAt(context.pos);
  const items = await checker('complete', context.state.doc.toString(), line.number - 1,
    context.pos - line.from);
  if (items.length === 0) return null;
  return {
    from: word.from,
    options: items.map(({ label, kind, detail }) =>
      ({ label, type: COMPLETION_TYPES[kind], detail })),
    validFor: /^[^ =]*$/,
  };
}

// ---- highlighting, but not of a text of megabytes: the words of its long lines would cost
// every keystroke a tenth of a second of drawing
const PLAIN_FROM = 1 << 20;
function highlightingFor(view, compartment) {
  const wanted = view.state.doc.length < PLAIN_FROM;
  if (wanted === (compartment.get(view.state) === descriptionLanguage)) return;
  view.dispatch({ effects: compartment.reconfigure(wanted ? descriptionLanguage : []) });
}

// ---- the driver's panes; the listing is a read-only editor, which draws only the lines in
// sight however long it is
const listingLanguage = new Compartment();
const listingView = new EditorView({
  parent: $('listing'),
  state: EditorState.create({ extensions: [lineNumbers(), listingLanguage.of(descriptionLanguage),
    syntaxHighlighting(defaultHighlightStyle), EditorState.readOnly.of(true),
    EditorView.editable.of(false)] }),
});
function showListing(text) {
  listingView.dispatch({ changes: { from: 0, to: listingView.state.doc.length, insert: text } });
  highlightingFor(listingView, listingLanguage);
}
let current = { driver: null, name: 'driver.drv' };
const byteView = new ByteView($('bytes'), {
  glyphs: [],
  onLine: (line) => editor.dispatch({ effects: markLine.of(line) }),
});

// The pictures are drawn when their pane is shown: a driver of thousands of fonts costs
// nothing until then.
let shownPane = 'listing';
let drawn = {};
function drawPane() {
  if (drawn[shownPane] || !current.driver) return;
  drawn[shownPane] = true;
  if (shownPane === 'fonts') drawFonts($('fonts'), current.fonts, glyphs);
  if (shownPane === 'raster') drawRaster($('raster'), current.fonts);
  if (shownPane === 'bytes') byteView.render();
}

function showDriver(result) {
  current = { ...result, name: current.name };
  showListing((result.listing || '') + (result.listingError ? `\n${result.listingError}\n` : ''));
  byteView.glyphs = glyphs;
  byteView.show(result.driver, result.layout);
  drawn = {};
  drawPane();
  $('download').disabled = !result.driver;
  $('driver-size').textContent = result.driver ? `${result.driver.length} bytes` : '';
}

let translating = null;
let queuedText = null;
// One translation at a time; while it runs only the newest text waits.
async function updateDriver(text) {
  if (translating) {
    queuedText = text;
    return;
  }
  translating = call('translate', text);
  const result = await translating.catch((error) => ({ error: error.message }));
  translating = null;
  stats.translations += 1;
  stats.translatedText = text;
  document.body.dataset.translations = stats.translations;
  if (result.error) {
    $('driver-size').textContent = 'no driver';
    $('download').disabled = true;
    // What failed to translate has no bytes and no pictures.
    showListing(result.error);
    current = { driver: null, name: current.name };
    byteView.show(null, null);
    $('fonts').replaceChildren();
    $('raster').replaceChildren();
    drawn = {};
  } else {
    showDriver(result);
  }
  if (queuedText !== null) {
    const next = queuedText;
    queuedText = null;
    updateDriver(next);
  }
}

// ---- the editor
const editorLanguage = new Compartment();
const editor = new EditorView({
  parent: $('editor'),
  state: EditorState.create({
    doc: '',
    extensions: [
      basicSetup,
      editorLanguage.of(descriptionLanguage),
      // Not the language's data: a plain text of megabytes completes too.
      EditorState.languageData.of(() => [{ autocomplete: completions }]),
      linter(lintSource, { delay: 250 }),
      lintGutter(),
      hover,
      markedLine,
      EditorView.updateListener.of((update) => {
        if (update.docChanged) stats.lastEdit = performance.now();
        if (!update.selectionSet || update.docChanged) return;
        const line = update.state.doc.lineAt(update.state.selection.main.head).number;
        byteView.highlightLine(line);
      }),
    ],
  }),
});
window.prnPage.editor = editor;
window.prnPage.diagnostics = () => {
  const found = [];
  forEachDiagnostic(editor.state, (diagnostic, from, to) => {
    const line = editor.state.doc.lineAt(from);
    found.push({ ...diagnostic, from, to, line: line.number, column: from - line.from + 1 });
  });
  return found;
};

function setText(text) {
  editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text } });
  highlightingFor(editor, editorLanguage);
}
window.prnPage.setText = setText;
window.prnPage.listing = () => listingView.state.doc.toString();
// Description bytes, as a file holds them, into the editor.
window.prnPage.loadDescription = async (bytes) => setText(await call('toUnicode', bytes));

// ---- examples, share links, download, drivers opened
async function loadExample(name) {
  const example = EXAMPLES.find((e) => e.name === name);
  const bytes = Uint8Array.from(atob(example.base64), (c) => c.charCodeAt(0));
  setText(await call('toUnicode', bytes));
  current.name = name.replace(/\.[^.]*$/, '') + '.drv';
}

function fillExamples() {
  const menu = $('examples');
  for (const example of EXAMPLES) {
    const option = document.createElement('option');
    option.value = option.textContent = example.name;
    menu.append(option);
  }
  menu.addEventListener('change', () => menu.value && loadExample(menu.value));
}

$('share').addEventListener('click', async () => {
  const fragment = await fragmentOf(editor.state.doc.toString());
  history.replaceState(null, '', fragment);
  $('share-link').value = location.href;
  try {
    await navigator.clipboard.writeText(location.href);
    status('link copied');
  } catch {
    status('link in the address bar');
  }
});

$('download').addEventListener('click', () => {
  if (!current.driver) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([current.driver], { type: 'application/octet-stream' }));
  link.download = current.name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

// The language server's layout of the text, as an editor's formatting command applies it.
$('format').addEventListener('click', async () => {
  const doc = editor.state.doc;
  const edits = await checker('format', doc.toString());
  if (!applyEdits(editor, doc, edits)) status('nothing to lay out');
  else status('laid out');
});

async function openDriver(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const result = await call('open', bytes, file.name);
  if (result.error) {
    status(`${file.name}: ${result.error}`);
    return;
  }
  if (result.description !== null) {
    setText(result.description);
    status(`${file.name}: decompiled`);
  } else {
    // A decompiled driver is laid out as the writer lays it; another may not be.
    status(`${file.name}: ${result.decompileError}` + (result.sameBytes ? ''
      : ' (its bytes are not laid out as the writer lays them: the byte names may be off)'));
  }
  current.name = file.name;
  // The driver as it was opened, until the editor's text is translated again.
  showDriver(result);
}

$('open').addEventListener('change', () => {
  const [file] = $('open').files;
  if (file) openDriver(file);
  $('open').value = '';
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  const [file] = event.dataTransfer.files;
  if (file) openDriver(file);
});

for (const tab of document.querySelectorAll('[data-pane]')) {
  tab.addEventListener('click', () => {
    for (const other of document.querySelectorAll('[data-pane]'))
      other.classList.toggle('active', other === tab);
    for (const pane of document.querySelectorAll('.pane'))
      pane.hidden = pane.id !== tab.dataset.pane;
    shownPane = tab.dataset.pane;
    drawPane();
    if (shownPane === 'report') showReport(editor.state.doc.toString());
  });
}

async function start() {
  await loadGlyphs();
  fillExamples();
  const shared = await textOfFragment(location.hash);
  if (shared !== null) setText(shared);
  else await loadExample(EXAMPLES[0].name);
  stats.ready = true;
  document.body.dataset.ready = 'true';
  status('ready');
}
start();
