// A description carried in the page's address: deflated, then base64url, after "#d=".
const PREFIX = '#d=';

async function streamThrough(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export async function fragmentOf(text) {
  const deflated = await streamThrough(new TextEncoder().encode(text),
    new CompressionStream('deflate-raw'));
  return PREFIX + toBase64Url(deflated);
}

// The text a fragment holds, or null when it holds none.
export async function textOfFragment(fragment) {
  if (!fragment.startsWith(PREFIX)) return null;
  try {
    const inflated = await streamThrough(fromBase64Url(fragment.slice(PREFIX.length)),
      new DecompressionStream('deflate-raw'));
    return new TextDecoder().decode(inflated);
  } catch {
    return null;
  }
}
