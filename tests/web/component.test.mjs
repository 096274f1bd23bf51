// <kritz-player> on a plain page served from 127.0.0.1: two players side by
// side, each with its own drawing and moment; the script API and events;
// and the page's ?src= for a drawing of the same site.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launch } from './browser.mjs';
import { compareCanvas, cottage, page, preview, reference, serve, web } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
let browser, server;
before(async () => {
    browser = await launch();
    server = await serve({
        '/two-players.html': join(here, 'two-players.html'),
        '/kritz-player.js': join(web, 'kritz-player.js'),
        '/kritz.html': page,
        '/samples/KritzSS.Krz': cottage,
        '/samples/KritzSSx.Krz': preview,
    });
});
after(async () => {
    await browser?.close();
    await server?.close();
});

const deadline = { timeout: 30000 };

async function open(path) {
    const tab = await browser.newPage();
    tab.errors = [];
    tab.on('pageerror', (error) => tab.errors.push(error.message));
    await tab.setViewport({ width: 1100, height: 700 });
    await tab.goto(`${server.origin}${path}`);
    return tab;
}

async function assertShows(tab, selector, png, what) {
    const result = await compareCanvas(tab, selector, png);
    assert.deepEqual([result.width, result.height], result.expected, `${what}: canvas size`);
    assert.equal(result.differing, 0, `${what}: ${JSON.stringify(result.first)}`);
}

const state = (tab, id) => tab.$eval(id, (p) => ({ at: p.currentTime, paused: p.paused, records: p.info?.records }));

test('two players on one page each show their own drawing at their own moment, independently', async () => {
    const tab = await open('/two-players.html');
    await tab.waitForFunction(() => ['cottage', 'preview'].every((id) => document.getElementById(id).info),
                              deadline);
    const fitted = await tab.$eval('#cottage', (p) => {
        const canvas = p.shadowRoot.querySelector('canvas');
        return `${canvas.width}x${canvas.height}`;
    });
    assert.equal(fitted, '330x250');
    await assertShows(tab, '#cottage', reference(cottage, '--fit', fitted, '--at', '20s'), 'the cottage at 20 s');
    await assertShows(tab, '#preview', reference(preview, '--at', '2s'), 'the preview at 2 s');

    // One plays while the other stays; seeking one leaves the other.
    await tab.$eval('#cottage', (p) => p.play());
    await tab.waitForFunction(() => document.getElementById('cottage').currentTime > 20500, deadline);
    assert.deepEqual(await state(tab, '#preview'), { at: 2000, paused: true, records: readFileSync(preview).length / 12 });
    await tab.$eval('#cottage', (p) => p.pause());
    await tab.$eval('#preview', (p) => p.seek(500));
    const cottageAt = (await state(tab, '#cottage')).at;
    await assertShows(tab, '#preview', reference(preview, '--at', '500ms'), 'the preview at 0.5 s');
    await assertShows(tab, '#cottage', reference(cottage, '--fit', fitted, '--at', `${cottageAt}ms`),
                      'the cottage where it was paused');
    assert.deepEqual(tab.errors, []);
    await tab.close();
});

test('the script API: load from a Blob, events, and a PNG of the picture', async () => {
    const tab = await open('/two-players.html');
    await tab.waitForFunction(() => document.getElementById('preview').info, deadline);
    const events = await tab.$eval('#preview', async (player) => {
        const seen = [];
        for (const name of ['loaded', 'error', 'ended'])
            player.addEventListener(name, (e) => seen.push([name, e.detail?.message ?? e.detail?.info?.records ?? null]));
        const bytes = await (await fetch('samples/KritzSS.Krz')).arrayBuffer();
        await player.load(new Blob([bytes]));
        await player.load(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]).buffer);
        await player.load('samples/missing.Krz');
        player.setAttribute('speed', '64');
        player.seek(player.duration - 100);
        player.play();
        await new Promise((done) => player.addEventListener('ended', done, { once: true }));
        return { seen, at: player.currentTime, duration: player.duration, paused: player.paused };
    });
    assert.deepEqual(events.seen.map(([name]) => name), ['loaded', 'error', 'error', 'ended']);
    assert.equal(events.seen[0][1], readFileSync(cottage).length / 12);
    assert.match(events.seen[1][1], /no drawing/);
    assert.match(events.seen[2][1], /missing\.Krz.*404/);
    assert.deepEqual([events.at, events.paused], [events.duration, true]);

    // toBlob gives the picture shown: decoded onto a player's canvas of the
    // same page, it equals krz render's.
    await tab.$eval('#preview', async (player) => {
        player.seek(30000);
        const blob = await player.toBlob();
        const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
        const canvas = document.getElementById('cottage').shadowRoot.querySelector('canvas');
        document.getElementById('cottage').removeAttribute('src');
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        canvas.getContext('2d').drawImage(bitmap, 0, 0);
        window.pngType = blob.type;
    });
    assert.equal(await tab.evaluate(() => window.pngType), 'image/png');
    await assertShows(tab, '#cottage', reference(cottage, '--at', '30s'), 'the PNG of the picture');
    await tab.close();
});

test('the page opens ?src= of the same site, and reports one that is not there', async () => {
    const tab = await open('/kritz.html?src=samples/KritzSSx.Krz&at=2.5s&fit=0');
    await tab.waitForFunction(() => document.getElementById('player').info, deadline);
    await assertShows(tab, '#player', reference(preview, '--at', '2.5s'), '?src= at 2.5 s');
    await tab.goto(`${server.origin}/kritz.html?src=samples/nothing.Krz`);
    await tab.waitForFunction(() => !document.getElementById('notice').hidden, deadline);
    assert.match(await tab.$eval('#notice span', (n) => n.textContent), /nothing\.Krz.*404 Not Found/);
    await tab.close();
});

test('a looping player starts again after the finished picture has stayed, as the screen saver does', async () => {
    const tab = await open('/two-players.html');
    await tab.waitForFunction(() => document.getElementById('preview').info, deadline);
    const run = await tab.$eval('#preview', (player) => new Promise((done) => {
        let ended = false, last = -1, lastWall = 0;
        player.addEventListener('ended', () => (ended = true));
        player.setAttribute('loop', '');
        player.setAttribute('hold-end', '2s');
        player.setAttribute('speed', '8');
        player.seek(player.duration - 500);
        const start = performance.now();
        player.addEventListener('timeupdate', () => {
            // The frame's own time, which the player's clock read: the event
            // itself may come late on a loaded machine.
            const now = document.timeline.currentTime;
            if (player.currentTime < last) {
                player.pause();
                done({ ended, last, at: player.currentTime, duration: player.duration, wall: now - start,
                       frame: now - lastWall });
            }
            last = player.currentTime;
            lastWall = now;
        });
        player.play();
    }));
    assert.equal(run.ended, false);
    assert.equal(run.last, run.duration);
    // 0.5 s of drawing and the 2 s hold, at 8x, before the pass starts
    // again: the moment after the wrap is what the clock says, within the
    // frame that shows it.
    const expected = 8 * run.wall - 2500;
    assert.ok(run.at <= expected + 1 && run.at >= expected - 8 * run.frame - 1, JSON.stringify(run));
    await tab.close();
});
