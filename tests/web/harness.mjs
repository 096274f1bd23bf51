// What the browser tests share: the built page, reference pictures from the
// native krz, pixel comparison inside the page, and a server on 127.0.0.1
// for what a page from the file system cannot do.
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';

const option = (name) => {
    const i = process.argv.indexOf(name);
    return i < 0 ? undefined : process.argv[i + 1];
};
// --web BUILD/web  --krz BUILD/native/tools/krz/krz
export const web = resolve(option('--web') ?? 'build/web');
export const krz = resolve(option('--krz') ?? 'build/native/tools/krz/krz');
export const page = join(web, 'kritz.html');
export const cottage = join(web, 'samples', 'KritzSS.Krz');
export const preview = join(web, 'samples', 'KritzSSx.Krz');
for (const needed of [page, krz, cottage])
    if (!existsSync(needed))
        throw new Error(`missing ${needed}: build the presets web and native first`);

const scratch = mkdtempSync(join(tmpdir(), 'kritz-web-test-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
export const scratchFile = (name) => join(scratch, name);

// krz render's PNG of FILE with ARGS, as bytes.
let renders = 0;
export function reference(file, ...args) {
    const out = join(scratch, `reference-${++renders}.png`);
    execFileSync(krz, ['render', file, '-o', out, ...args]);
    return readFileSync(out);
}

// Compares the canvas of the <kritz-player> that `selector` finds with a
// PNG, pixel for pixel, in the page: { width, height, expected: [w, h],
// differing, first }.
export function compareCanvas(target, selector, png) {
    return target.evaluate(async (player, base64) => {
        const element = document.querySelector(player).shadowRoot.querySelector('canvas');
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                               { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
        const scratchCanvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = scratchCanvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const want = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const result = { width: element.width, height: element.height, expected: [bitmap.width, bitmap.height],
                         differing: 0, first: null };
        if (element.width !== bitmap.width || element.height !== bitmap.height)
            return result;
        const got = element.getContext('2d').getImageData(0, 0, element.width, element.height).data;
        for (let i = 0; i < want.length; i += 4) {
            if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2] || got[i + 3] !== 255) {
                if (result.differing++ === 0) {
                    const p = i / 4;
                    result.first = { x: p % element.width, y: Math.floor(p / element.width),
                                     got: [...got.subarray(i, i + 4)], want: [...want.subarray(i, i + 4)] };
                }
            }
        }
        return result;
    }, selector, png.toString('base64'));
}

// A server on 127.0.0.1 for the routes given, { '/path': file }; every other
// path is a 404. Resolves to { origin, close() }.
export function serve(routes) {
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.krz': 'application/octet-stream' };
    const server = createServer((request, response) => {
        const file = routes[new URL(request.url, 'http://x').pathname];
        if (!file || !existsSync(file)) {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
            return;
        }
        response.writeHead(200, { 'Content-Type': types[extname(file).toLowerCase()] ?? 'application/octet-stream',
                                  'Content-Length': statSync(file).size });
        createReadStream(file).pipe(response);
    });
    return new Promise((done) => server.listen(0, '127.0.0.1', () => done({
        origin: `http://127.0.0.1:${server.address().port}`,
        close: () => new Promise((closed) => server.close(closed)),
    })));
}
