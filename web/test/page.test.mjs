// The page in headless Chromium, opened from file:// as a user would open the folder: the
// checker's diagnostics as one types, the language server's quick fixes and Format, the driver
// it downloads against the native translator's, a driver opened from disk, the byte view and
// the pictures. Each state is kept as a screenshot in build/web/screenshots; the measurements
// go to standard output.
//
// PRN_ROOT: the repository; PRN_NATIVE: the native build (build/default);
// PRN_WORST: the benchmark's worst case, for the timing of a keystroke on it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const root = resolve(process.env.PRN_ROOT || join(import.meta.dirname, '..', '..'));
const native = resolve(process.env.PRN_NATIVE || join(root, 'build', 'default'));
const pageUrl = `file://${join(root, 'build', 'web', 'index.html')}`;
const shots = join(root, 'build', 'web', 'screenshots');
const example = join(root, 'examples', 'dotmatrix.txt');
const exampleText = readFileSync(example, 'latin1').replace(/\r/g, '');
const scratch = mkdtempSync(join(tmpdir(), 'prnweb-'));

let browser, page;
const measured = [];
// Every address the page asked for: only its own files, and the blobs it makes itself.
const requested = [];

function measure(what, value) {
  measured.push(`${what}: ${value}`);
  console.log(`measured: ${what}: ${value}`);
}

async function shoot(name) {
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

// Waits until the checker has answered `count` times since the page loaded.
async function checksReach(count) {
  await page.waitForFunction((n) => window.prnPage.stats.checks >= n, count, { timeout: 60000 });
}

async function openPage(url = pageUrl) {
  const started = Date.now();
  await page.goto(url);
  // The empty editor is checked before the example or the shared text arrives: wait for the
  // check and the translation of the text the page settled on.
  await page.waitForFunction(() => {
    const page = window.prnPage;
    if (!page || !page.stats.ready) return false;
    const text = page.editor.state.doc.toString();
    return page.stats.checkedText === text && page.stats.translatedText === text;
  }, null, { timeout: 60000 });
  return Date.now() - started;
}

const diagnostics = () => page.evaluate(() => window.prnPage.diagnostics()
  .map(({ severity, line, column, message }) => ({ severity, line, column, message })));
const editorText = () => page.evaluate(() => window.prnPage.editor.state.doc.toString());
const checks = () => page.evaluate(() => window.prnPage.stats.checks);

// Puts the cursor at the end of line `line` (from 1) with real key presses.
async function cursorToEndOfLine(line) {
  await page.click('.cm-content');
  await page.keyboard.press('Control+Home');
  for (let i = 1; i < line; ++i) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('End');
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  page.on('request', (request) => requested.push(request.url()));
  measure('load time from file:// to the first diagnostics and listing (ms)', await openPage());
  await shoot('example');
});

after(async () => {
  await browser?.close();
});

describe('diagnostics as one types', () => {
  const note = 'a blank or comment line ends the block; this line was read as a new command';
  const mistakes = [
    {
      // Line 6 is "   ON ESC x 0" of the PRINT block; a blank line after it ends the block,
      // so "   OFF FF" becomes line 8 and is read as a command.
      what: 'a blank line inside a block: the error and its note',
      async type() {
        await cursorToEndOfLine(6);
        await page.keyboard.press('Enter');
        await page.keyboard.press('Shift+Home');
        await page.keyboard.press('Delete');
      },
      line: 8,
      text: '   OFF FF',
      // The note stands at the blank line that ended the block, and in the error's text.
      found: [
        { severity: 'info', line: 7, column: 1, message: note },
        { severity: 'error', line: 8, column: 4,
          message: `Unknown command (in OFF command)\nnote: ${note}` },
      ],
      // No driver: the listing pane gives the translator's own message instead.
      refusal: 'BAD DRIVER in OFF command: Unknown command',
      shot: 'mistake',
    },
    {
      // The euro sign has no code page 866 form: a file could not hold it. The comment is 64
      // characters long, so the blank is column 65 and the sign column 66.
      what: 'a character code page 866 cannot hold',
      async type() {
        await cursorToEndOfLine(1);
        await page.keyboard.type(' \u20ac');
      },
      line: 1,
      text: '; A nine-pin dot-matrix printer: the example driver description. \u20ac',
      found: [
        { severity: 'error', line: 1, column: 66,
          message: 'this character has no form in code page 866, the character set of descriptions' },
      ],
      // A file would hold "?" there, in a comment: that still translates.
      refusal: null,
      shot: 'unmappable',
    },
  ];
  for (const mistake of mistakes) {
    test(`${mistake.what} show where the mistake is; undoing it clears them`, async () => {
      assert.deepEqual(await diagnostics(), []);
      const before = await checks();
      await mistake.type();
      await checksReach(before + 1);
      assert.equal((await editorText()).split('\n')[mistake.line - 1], mistake.text);
      await page.waitForSelector('.cm-lintRange-error');
      assert.deepEqual(await diagnostics(), mistake.found);
      // The marked word is on the line shown, and the summary counts it.
      const marked = await page.locator('.cm-line:has(.cm-lintRange-error)').textContent();
      assert.equal(marked, mistake.text);
      assert.equal(await page.locator('#findings').textContent(), '1 error, 0 warnings');
      await page.waitForFunction((refused) => document.getElementById('download').disabled ===
        refused, mistake.refusal !== null);
      if (mistake.refusal)
        assert.equal(await page.evaluate(() => window.prnPage.listing()), mistake.refusal);
      await page.hover('.cm-lintRange-error');
      await page.waitForSelector('.cm-tooltip-lint');
      await shoot(mistake.shot);

      const fixed = await checks();
      for (let undone = 0; (await editorText()) !== exampleText && undone < 5; ++undone)
        await page.keyboard.press('Control+z');
      await checksReach(fixed + 1);
      await page.waitForFunction(() => !document.querySelector('.cm-lintRange-error'));
      assert.equal(await editorText(), exampleText);
      assert.deepEqual(await diagnostics(), []);
    });
  }

  test('completion offers the words a line may begin with', async () => {
    await cursorToEndOfLine(4);
    await page.keyboard.press('Enter');
    await page.keyboard.type('INI');
    const options = page.locator('.cm-tooltip-autocomplete .cm-completionLabel');
    await options.first().waitFor();
    assert.deepEqual(await options.allTextContents(), ['INIT', 'INITIAL']);
    await shoot('completion');
    await page.keyboard.press('Escape');
    for (let undone = 0; (await editorText()) !== exampleText && undone < 5; ++undone)
      await page.keyboard.press('Control+z');
    assert.equal(await editorText(), exampleText);
  });

  test('a hover explains the word under the pointer', async () => {
    await page.hover('.cm-line:nth-child(9) >> text=FONT');
    const tip = page.locator('.hover-text');
    await tip.waitFor();
    assert.match(await tip.textContent(), /FONT/);
    await shoot('hover');
    await page.mouse.move(0, 0);
  });

  test('a keystroke reaches the diagnostics quickly, on the example and on the worst case',
    async () => {
      async function keystrokeToDiagnostics() {
        await cursorToEndOfLine(1);
        const before = await checks();
        const started = await page.evaluate(() => performance.now());
        await page.keyboard.type('x');
        await checksReach(before + 1);
        const latency = await page.evaluate((t) => performance.now() - t, started);
        await page.keyboard.press('Backspace');
        await checksReach(before + 2);
        return Math.round(latency);
      }
      measure('keystroke to diagnostics, example (ms, 250 of them the typing pause)',
        await keystrokeToDiagnostics());
      const worst = process.env.PRN_WORST;
      if (!worst || !existsSync(worst)) {
        console.log('measured: worst case skipped: PRN_WORST names no file');
        return;
      }
      const bytes = readFileSync(worst);
      const loaded = await checks();
      await page.evaluate((b64) => window.prnPage.loadDescription(
        Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))), bytes.toString('base64'));
      await checksReach(loaded + 1);
      // While the worst case is checked again, the page's own thread must stay free: the
      // longest gap between its timer ticks is measured alongside.
      await page.evaluate(() => {
        window.longestStall = 0;
        let last = performance.now();
        window.stallTimer = setInterval(() => {
          const now = performance.now();
          window.longestStall = Math.max(window.longestStall, now - last);
          last = now;
        }, 10);
      });
      measure(`keystroke to diagnostics, worst case of ${bytes.length} bytes (ms)`,
        await keystrokeToDiagnostics());
      const stall = await page.evaluate(() => {
        clearInterval(window.stallTimer);
        return Math.round(window.longestStall);
      });
      measure('longest stall of the page meanwhile (ms)', stall);
      assert.deepEqual((await diagnostics()).filter((d) => d.severity === 'error'), []);
      await shoot('worst');
    });
});

// Puts `text` in place of the first `from` on line `line` (from 1) of the editor.
const replaceOnLine = (line, from, text) => page.evaluate(([n, a, b]) => {
  const { editor } = window.prnPage;
  const at = editor.state.doc.line(n);
  if (!at.text.includes(a)) throw new Error(`line ${n} holds no ${a}`);
  const start = at.from + at.text.indexOf(a);
  editor.dispatch({ changes: { from: start, to: start + a.length, insert: b } });
}, [line, from, text]);

// The driver the download button gives, as bytes.
async function downloaded() {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const saved = join(scratch, `download-${Date.now()}.drv`);
  await download.saveAs(saved);
  return readFileSync(saved);
}

// Does `edit`, then waits until the driver of the text it leaves is translated.
async function translatedAfter(edit) {
  const before = await page.evaluate(() => window.prnPage.stats.translations);
  await edit();
  await page.waitForFunction((n) => window.prnPage.stats.translations > n &&
    !document.getElementById('download').disabled, before, { timeout: 60000 });
}

describe('the language server\'s fixes and layout', () => {
  // Each slip on a line of the example, and the fix its diagnostic's tooltip must offer.
  const slips = [
    { what: 'a keyword in lower case', line: 11, from: 'FIRST', to: 'first',
      fix: /upper case/, shot: 'quickfix' },
    // INITAL is one letter from INITIAL and farther from every other command.
    { what: 'a misspelt command', line: 36, from: 'INITIAL', to: 'INITAL',
      fix: /^Change to INITIAL$/ },
  ];
  for (const slip of slips) {
    test(`${slip.what}: the tooltip's quick fix restores the text and clears the diagnostics`,
      async () => {
        await openPage();
        const before = await checks();
        await replaceOnLine(slip.line, slip.from, slip.to);
        await checksReach(before + 1);
        assert.notDeepEqual(await diagnostics(), []);
        const marked = page.locator(`.cm-line:nth-child(${slip.line}) .cm-lintRange`).first();
        await marked.hover();
        const button = page.locator('.cm-tooltip-lint .cm-diagnosticAction')
          .filter({ hasText: slip.fix }).first();
        await button.waitFor();
        if (slip.shot) await shoot(slip.shot);
        const fixed = await checks();
        await button.click();
        await checksReach(fixed + 1);
        assert.equal(await editorText(), exampleText);
        assert.deepEqual(await diagnostics(), []);
        await page.mouse.move(0, 0);
      });
  }

  test('Format lays out doubled blanks and leaves the driver as it was', async () => {
    await openPage();
    // The example is laid out already: nothing to do.
    await page.click('#format');
    await page.waitForFunction(() =>
      document.getElementById('status').textContent === 'nothing to lay out');
    assert.equal(await editorText(), exampleText);

    await translatedAfter(async () => {
      await replaceOnLine(3, 'INIT ESC @', 'INIT  ESC  @');
      await replaceOnLine(11, 'FIRST 32', 'FIRST  32');
    });
    const doubled = await downloaded();
    // One blank between words, three before a block's line: the example's own layout.
    await translatedAfter(async () => {
      await page.click('#format');
      await page.waitForFunction((text) => window.prnPage.editor.state.doc.toString() === text,
        exampleText);
    });
    assert.ok((await downloaded()).equals(doubled));
    const nativeDriver = join(scratch, 'native-format.drv');
    execFileSync(join(native, 'prncomp'), [example, nativeDriver]);
    assert.ok(doubled.equals(readFileSync(nativeDriver)));
    assert.deepEqual(await diagnostics(), []);
  });
});

describe('the driver', () => {
  test('the downloaded driver is byte for byte the native prncomp\'s', async () => {
    await openPage();
    const nativeDriver = join(scratch, 'native.drv');
    execFileSync(join(native, 'prncomp'), [example, nativeDriver]);
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'dotmatrix.drv');
    const saved = join(scratch, 'page.drv');
    await download.saveAs(saved);
    assert.ok(readFileSync(saved).equals(readFileSync(nativeDriver)));
  });

  // The two ways a driver comes in: the file picker, and a file dropped on the page.
  const openings = {
    'the file picker': (driver) => page.setInputFiles('#open', driver),
    'a drop on the page': (driver) => page.evaluate((b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], 'opened.drv'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    }, readFileSync(driver).toString('base64')),
  };
  for (const [way, open] of Object.entries(openings)) {
    test(`a driver opened by ${way} gives its description, listing and bytes`, async () => {
      const driver = join(scratch, 'opened.drv');
      execFileSync(join(native, 'prncomp'), [example, driver]);
      await page.evaluate(() => window.prnPage.setText('; nothing yet\n'));
      const before = await checks();
      await open(driver);
      await page.waitForFunction(() => document.getElementById('status').textContent ===
        'opened.drv: decompiled');
      await checksReach(before + 1);
      // prndecomp names the file as it was given; the page has only its name.
      const description = execFileSync(join(native, 'prndecomp'),
        ['--charset=cp866', 'opened.drv'], { cwd: scratch });
      assert.equal(await editorText(), description.toString('latin1'));
      // prncomp prints its banner and a blank line before the listing.
      const shown = execFileSync(join(native, 'prncomp'), ['show', driver]).toString('latin1');
      const listing = shown.slice(shown.indexOf('\n\n') + 2);
      assert.match(listing, /^; +P R I N T E R {3}D R I V E R\n/);
      assert.equal(await page.evaluate(() => window.prnPage.listing()), listing);
      assert.deepEqual(await diagnostics(), []);
      await shoot('opened');
      // The next opening must be told from this one.
      await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    });
  }

  test('each byte names its element and field, and ties to the line that made it', async () => {
    await openPage();
    await page.click('[data-pane=bytes]');
    // The header is 77 bytes: the magic and four counts (10), the PRINT to UNDERLINE fields
    // (ten slots of 4, six numbers of 2, two bytes), ten SCAN parameters and three bytes;
    // then the one scan record (4), the one pass record (5), and the record of the first
    // font from 86: two slots, then FIRST at 94.
    const cases = [
      { offset: 0, shows: '000000: the header / the magic number' },
      { offset: 64, shows: '000040: the header / the SCAN parameter SCAN (line 38)' },
      { offset: 77, shows: '00004D: scan record 1 / ROW (line 39)' },
      { offset: 81, shows: '000051: pass record 1 / VERT (line 41)' },
      { offset: 94, shows: "00005E: the record of font 'roman' / FIRST (line 9)" },
    ];
    for (const { offset, shows } of cases) {
      await page.hover(`[data-offset="${offset}"]`);
      assert.equal(await page.locator('.byte-info').textContent(), shows);
    }
    // The hovered byte's line is marked in the editor.
    assert.equal(await page.locator('.cm-madeLine').textContent(), 'FONT roman');
    const first = await page.locator('[data-offset="94"]').textContent();
    assert.equal(first, '20');
    await shoot('bytes');
    // And the reverse: the cursor on a scan line marks the scan record's four bytes.
    await cursorToEndOfLine(39);
    const marked = await page.locator('.byte.marked').evaluateAll((cells) =>
      cells.map((cell) => Number(cell.dataset.offset)));
    assert.deepEqual(marked, [77, 78, 79, 80]);
  });

  test('the fonts are drawn as their characters, widths and recodings', async () => {
    await openPage();
    await page.click('[data-pane=fonts]');
    const cells = await page.locator('.glyph-cell').count();
    // roman and elite 32 to 126, proportional 65 to 70, symbols 128 to 130.
    assert.equal(cells, 95 + 95 + 6 + 3);
    assert.equal(await page.locator('.width-bar.proportional').count(), 6);
    const arrows = await page.locator('.recode-arrow title').allTextContents();
    assert.deepEqual(arrows, ['RECODE 126=roman 126']);
    // Code 128 of the symbols font is the Cyrillic A of code page 866.
    const glyphs = await page.locator('.glyph').allTextContents();
    assert.equal(glyphs[95 + 95 + 6], '\u0410');
    await shoot('fonts');
    await page.click('[data-pane=raster]');
    // S1 fires its eight pins once as the scan, and once more in the one pass that prints it.
    assert.equal(await page.locator('.pin.fires').count(), 16);
    await shoot('raster');
    await page.click('[data-pane=listing]');
  });

  test('a share link carries the description to a new page', async () => {
    await page.evaluate(() => window.prnPage.setText('; shared \u0416\nINIT ESC @\n'));
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('share-link').value !== '');
    const link = await page.locator('#share-link').inputValue();
    assert.match(link, /#d=[A-Za-z0-9_-]+$/);
    const other = await browser.newPage();
    const shared = page;
    page = other;
    try {
      await openPage(link);
      assert.equal(await editorText(), '; shared \u0416\nINIT ESC @\n');
    } finally {
      page = shared;
      await other.close();
    }
  });
});

// Last, so that every request of the tests before is among those looked at.
describe('the page', () => {
  test('asks for nothing but its own files', () => {
    const foreign = requested.filter((url) => !url.startsWith(`file://${join(root, 'build', 'web')}/`) &&
      !url.startsWith('blob:') && !url.startsWith('data:'));
    assert.deepEqual(foreign, []);
    assert.ok(requested.some((url) => url.endsWith('/app.js')));
  });

  test('opens from a static web server as from file://', async () => {
    const files = { '/': 'index.html', '/index.html': 'index.html', '/app.js': 'app.js',
      '/style.css': 'style.css' };
    const types = { html: 'text/html', js: 'text/javascript', css: 'text/css' };
    const server = createServer((request, response) => {
      const file = files[request.url];
      if (!file) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'content-type': types[file.split('.').pop()] });
      response.end(readFileSync(join(root, 'build', 'web', file)));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const other = await browser.newPage();
    const shared = page;
    page = other;
    try {
      await openPage(`http://127.0.0.1:${server.address().port}/`);
      assert.equal(await page.locator('#findings').textContent(), 'no findings');
      assert.ok((await page.evaluate(() => window.prnPage.listing())).includes('FONT roman'));
    } finally {
      page = shared;
      await other.close();
      server.close();
    }
  });
});
