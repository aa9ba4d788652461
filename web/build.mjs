// Bundles the page into one folder that any static server, or file://, can open: index.html,
// style.css and app.js, which carries the editor, the examples and the worker with the
// translator's module (WebAssembly inside) as text. Usage: node build.mjs MODULE.js OUTDIR
import { build } from 'esbuild';
import { copyFileSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [modulePath, outDir] = process.argv.slice(2).map((path) => resolve(path));
if (!modulePath || !outDir) {
  console.error('usage: node build.mjs MODULE.js OUTDIR');
  process.exit(2);
}
const examplesDir = join(here, '..', 'examples');

async function workerSource() {
  const bundled = await build({
    entryPoints: [join(here, 'src', 'worker.js')], bundle: true, write: false, minify: true,
    format: 'iife',
  });
  return `${readFileSync(modulePath, 'utf8')}\n${bundled.outputFiles[0].text}`;
}

// The shipped examples as their bytes: the page shows them through the translator's table.
function examples() {
  return readdirSync(examplesDir).filter((name) => name.endsWith('.txt')).sort()
    .map((name) => ({ name, base64: readFileSync(join(examplesDir, name)).toString('base64') }));
}

const worker = await workerSource();
const virtual = {
  name: 'prn-virtual',
  setup(builder) {
    builder.onResolve({ filter: /^prn:/ }, (args) => ({ path: args.path, namespace: 'prn' }));
    builder.onLoad({ filter: /.*/, namespace: 'prn' }, (args) => ({
      contents: JSON.stringify(args.path === 'prn:worker' ? worker : examples()),
      loader: 'json',
    }));
  },
};
mkdirSync(outDir, { recursive: true });
await build({
  entryPoints: [join(here, 'src', 'main.js')], bundle: true, minify: true, format: 'iife',
  outfile: join(outDir, 'app.js'), plugins: [virtual], legalComments: 'none',
});
for (const file of ['index.html', 'style.css']) copyFileSync(join(here, file), join(outDir, file));
console.log(`page written to ${outDir}`);
