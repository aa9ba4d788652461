// The translator's module runs here, off the page's thread, so that a long description never
// stops the editor. Each request names an API call; text from the editor arrives as a string
// and is turned into code page 866 bytes here, by the module's own table.
/* global createPrnModule */
const ready = createPrnModule();

const calls = {
  // The language server's diagnostics: prncheck's findings with their notes, and the
  // characters code page 866 has no form for, at the editor's places.
  diagnostics: (api, text) => JSON.parse(api.diagnostics(text)),
  // prncheck's own JSON report of the text as a file holds it.
  report: (api, text) => api.check(api.fromUnicode(text)),
  // The editor's text translated: the driver, its map and its listing, for the panes.
  translate: (api, text) => {
    const result = api.translate(api.fromUnicode(text));
    if (!result.driver) return { error: result.error };
    const listed = api.list(result.driver);
    return {
      driver: result.driver,
      layout: JSON.parse(result.layout),
      listing: listed.text ? api.toUnicode(listed.text) : '',
      listingError: listed.error,
      fonts: JSON.parse(api.fonts(result.driver).json),
    };
  },
  // A driver file from outside: its description, listing, map and fonts.
  open: (api, bytes, name) => {
    const listed = api.list(bytes);
    if (!listed.text && listed.error) return { error: listed.error };
    const decompiled = api.decompile(bytes, name);
    const mapped = api.mapOpened(bytes);
    return {
      driver: bytes,
      description: decompiled.text ? api.toUnicode(decompiled.text) : null,
      decompileError: decompiled.error,
      listing: api.toUnicode(listed.text),
      listingError: listed.error,
      layout: mapped.layout ? JSON.parse(mapped.layout) : null,
      sameBytes: mapped.same === true,
      fonts: JSON.parse(api.fonts(bytes).json),
    };
  },
  // The language server's quick fixes, each tied to the diagnostics it answers, and the edits
  // that lay the text out: the server's own, never redone here.
  quickFixes: (api, text) => JSON.parse(api.quickFixes(text)),
  format: (api, text) => JSON.parse(api.format(text)),
  hover: (api, text, line, character) => JSON.parse(api.hover(text, line, character)),
  complete: (api, text, line, character) => JSON.parse(api.complete(text, line, character)),
  toUnicode: (api, bytes) => api.toUnicode(bytes),
};

self.onmessage = async (event) => {
  const { id, call, args } = event.data;
  const api = await ready;
  try {
    const started = performance.now();
    const result = calls[call](api, ...args);
    self.postMessage({ id, result, took: Math.round(performance.now() - started) });
  } catch (error) {
    self.postMessage({ id, failure: String(error && error.message ? error.message : error) });
  }
};
