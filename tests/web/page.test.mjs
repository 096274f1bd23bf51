// kritz.html from the file system, in headless Chromium: drawings opened
// through the file input and by a drop, seeks pixel for pixel against krz
// render, playback against the page's clock, URL parameters, bad input,
// and the keyboard.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launch } from './browser.mjs';
import { compareCanvas, cottage, page, preview, reference, scratchFile } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(() => browser?.close());

const deadline = { timeout: 30000 };

// The page with the query, once its first drawing is loaded; `loads`
// counts the drawings loaded since.
async function open(query, viewport = { width: 1000, height: 760 }) {
    const tab = await browser.newPage();
    const errors = [];
    tab.on('pageerror', (error) => errors.push(error.message));
    tab.errors = errors;
    tab.requests = [];
    tab.on('request', (request) => tab.requests.push(request.url()));
    await tab.setViewport(viewport);
    await tab.evaluateOnNewDocument(() => {
        window.loads = 0;
        document.addEventListener('loaded', () => ++window.loads, true);
    });
    await tab.goto(`${pathToFileURL(page).href}${query}`);
    return tab;
}

const loaded = (tab, count) => tab.waitForFunction((n) => window.loads >= n, deadline, count);

async function upload(tab, file) {
    const before = await tab.evaluate(() => window.loads);
    const input = await tab.$('#file');
    await input.uploadFile(file);
    return before;
}

const notice = (tab) => tab.$eval('#notice', (n) => (n.hidden ? '' : n.querySelector('span').textContent));

async function assertShows(tab, png, what) {
    const result = await compareCanvas(tab, '#player', png);
    assert.deepEqual([result.width, result.height], result.expected, `${what}: canvas size`);
    assert.equal(result.differing, 0, `${what}: ${JSON.stringify(result.first)}`);
}

const seek = (tab, ms) => tab.evaluate((t) => document.getElementById('player').seek(t), ms);

test('a drawing opened with the button shows at every moment what krz render --at draws', async () => {
    const tab = await open('?fit=0&at=0');
    await loaded(tab, 1);
    await loaded(tab, 1 + await upload(tab, cottage));
    const duration = await tab.evaluate(() => document.getElementById('player').duration);
    assert.equal(duration, 73158);
    // Forwards and backwards, and past the end.
    for (const ms of [30000, 800, 12500, duration - 1, duration, 60000, 0, 300000]) {
        await seek(tab, ms);
        await assertShows(tab, reference(cottage, '--at', `${ms}ms`), `at ${ms} ms`);
    }
    assert.deepEqual(tab.errors, []);
    // The page is all there is: it loads nothing else.
    assert.deepEqual(tab.requests.filter((u) => !/^(data|blob):/.test(u)), [`${pathToFileURL(page).href}?fit=0&at=0`]);
    await tab.close();
});

test('fitted with no controls, the drawing fills the page as krz render --fit places it', async () => {
    for (const [viewport, frame] of [[{ width: 800, height: 500, deviceScaleFactor: 1 }, '800x500'],
                                     [{ width: 400, height: 300, deviceScaleFactor: 2 }, '800x600'],
                                     [{ width: 360, height: 640, deviceScaleFactor: 1.5 }, '540x960']]) {
        const tab = await open('?fit=1&controls=0&at=20s', viewport);
        await loaded(tab, 1);
        await assertShows(tab, reference(cottage, '--fit', frame, '--at', '20s'), `fitted to ${frame}`);
        const layout = await tab.evaluate(() => {
            const box = document.getElementById('player').getBoundingClientRect();
            return { box: [box.width, box.height], header: document.querySelector('header').offsetHeight,
                     bar: document.getElementById('player').shadowRoot.querySelector('.bar').hidden };
        });
        assert.deepEqual(layout, { box: [viewport.width, viewport.height], header: 0, bar: true });
        await tab.close();
    }
});

test('a dropped drawing plays', async () => {
    const tab = await open('?fit=0&at=3s');
    await loaded(tab, 1);
    await tab.evaluate((base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const data = new DataTransfer();
        data.items.add(new File([bytes], 'dropped.Krz'));
        document.querySelector('main').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true,
                                                                          cancelable: true }));
    }, readFileSync(preview).toString('base64'));
    await loaded(tab, 2);
    const records = await tab.evaluate(() => document.getElementById('player').info.records);
    assert.equal(records, readFileSync(preview).length / 12);
    await assertShows(tab, reference(preview, '--at', '3s'), 'the dropped drawing at 3 s');
    await tab.close();
});

test('at 8x, two seconds of the page\'s clock show 16 s of the drawing, within one frame', async () => {
    const tab = await open('?speed=8&at=0&fit=0');
    await loaded(tab, 1);
    const run = await tab.evaluate(() => new Promise((done) => {
        const player = document.getElementById('player');
        let last = 0;
        const start = performance.now();
        player.addEventListener('timeupdate', () => {
            // The frame's own time, which the player's clock read: the event
            // itself may come late on a loaded machine.
            const now = document.timeline.currentTime;
            if (now - start >= 2000 && last > 0) {
                player.pause();
                done({ wall: now - start, frame: now - last, moment: player.currentTime });
            }
            last = now;
        });
        player.play();
    }));
    // The moment shown is that of the frame's start, at most a frame before
    // the event that reports it.
    const expected = 8 * run.wall;
    assert.ok(run.moment >= 16000 - 8 * run.frame, JSON.stringify(run));
    assert.ok(run.moment <= expected + 1 && run.moment >= expected - 8 * run.frame - 1, JSON.stringify(run));
    await tab.close();
});

test('URL parameters set the moment, speed and timeline, paused', async () => {
    const tab = await open('?at=12.5s&speed=2&averaged=1&fit=0');
    await loaded(tab, 1);
    const state = await tab.evaluate(() => {
        const player = document.getElementById('player');
        return { paused: player.paused, at: player.currentTime, speed: player.speed,
                 choices: [document.getElementById('speed').value, document.getElementById('delays').value] };
    });
    assert.deepEqual(state, { paused: true, at: 12500, speed: 2, choices: ['2', 'averaged'] });
    await assertShows(tab, reference(cottage, '--averaged-delays', '--at', '12.5s'), 'averaged, at 12.5 s');
    await tab.close();
});

test('the bar\'s choices of timeline, longest pause and view draw as krz render does with them', async () => {
    const tab = await open('?at=0');
    await loaded(tab, 1);
    for (const [id, value] of [['#delays', 'averaged'], ['#pause', '2s'], ['#view', 'actual']])
        await tab.select(id, value);
    await seek(tab, 15000);
    await assertShows(tab, reference(cottage, '--averaged-delays', '--max-pause', '2s', '--at', '15s'),
                      'averaged, pauses cut to 2 s, actual size, at 15 s');
    await tab.close();
});

test('bad input gets a clear message and the page keeps working', async () => {
    const whole = readFileSync(cottage);
    const cases = [
        { name: 'empty.Krz', bytes: Buffer.alloc(0), message: /empty/, error: true },
        { name: 'notes.txt', bytes: Buffer.from('Shopping list: bread, milk, paint.\n'), message: /no drawing/,
          error: true },
        { name: 'cut.Krz', bytes: whole.subarray(0, whole.length - 7), message: /last 5 bytes.*2217 whole records/,
          error: false },
    ];
    const tab = await open('?fit=0&at=10s');
    await loaded(tab, 1);
    for (const c of cases) {
        const file = scratchFile(c.name);
        writeFileSync(file, c.bytes);
        const loads = await upload(tab, file);
        await tab.waitForFunction(() => !document.getElementById('notice').hidden, deadline);
        assert.match(await notice(tab), c.message, c.name);
        assert.equal(await tab.$eval('#notice', (n) => n.classList.contains('error')), c.error, c.name);
        if (!c.error) {
            await loaded(tab, loads + 1);
            await seek(tab, 1e9);
            await assertShows(tab, reference(file), `${c.name}, finished`);
        }
    }
    // Still working: the other sample opens and is drawn.
    await tab.select('#sample', 'KritzSSx.Krz');
    await tab.waitForFunction(() => document.getElementById('notice').hidden, deadline);
    await seek(tab, 2000);
    await assertShows(tab, reference(preview, '--at', '2s'), 'the preview after the bad files');
    assert.deepEqual(tab.errors, []);
    await tab.close();
});

test('a drawing that cannot be reached is reported', async () => {
    const tab = await open('?src=no-such-drawing.Krz');
    await tab.waitForFunction(() => !document.getElementById('notice').hidden, deadline);
    assert.match(await notice(tab), /no-such-drawing\.Krz.*cannot load/);
    await tab.close();
});

test('the keyboard plays, pauses and steps a batch', async () => {
    const tab = await open('?fit=0&at=0');
    await loaded(tab, 1);
    const moment = () => tab.evaluate(() => document.getElementById('player').currentTime);
    await tab.keyboard.press('ArrowRight');
    assert.equal(await moment(), 10, 'the first batch is due one gap after the start');
    await tab.keyboard.press('ArrowRight');
    const second = await moment();
    assert.ok(second > 10);
    await tab.keyboard.press('ArrowRight');
    await tab.keyboard.press('ArrowLeft');
    assert.equal(await moment(), second);
    // The timeline's own arrows step batches too.
    await tab.focus('kritz-player');
    await tab.evaluate(() => document.getElementById('player').shadowRoot.querySelector('.timeline').focus());
    await tab.keyboard.press('ArrowLeft');
    assert.equal(await moment(), 10);
    await tab.keyboard.press('Space');
    assert.equal(await tab.evaluate(() => document.getElementById('player').paused), false);
    await tab.keyboard.press('Space');
    assert.equal(await tab.evaluate(() => document.getElementById('player').paused), true);
    await tab.close();
});

test('on a phone-sized touch screen the page fits, and dragging the timeline seeks', async () => {
    const tab = await open('?at=0', { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await loaded(tab, 1);
    const layout = await tab.evaluate(() => {
        const timeline = document.getElementById('player').shadowRoot.querySelector('.timeline').getBoundingClientRect();
        const canvas = document.getElementById('player').shadowRoot.querySelector('canvas');
        return { overflow: document.documentElement.scrollWidth - innerWidth, canvas: [canvas.width, canvas.height],
                 view: [canvas.clientWidth * devicePixelRatio, canvas.clientHeight * devicePixelRatio],
                 timeline: [timeline.left, timeline.right, timeline.top + timeline.height / 2] };
    });
    assert.equal(layout.overflow, 0, 'no sideways scrolling');
    assert.deepEqual(layout.canvas, layout.view, 'a pixel of the frame for each of the screen');
    const [left, right, y] = layout.timeline;
    await tab.touchscreen.touchStart(left + 2, y);
    await tab.touchscreen.touchMove((left + right) / 2, y);
    await tab.touchscreen.touchEnd();
    const { at, duration } = await tab.evaluate(() => {
        const player = document.getElementById('player');
        return { at: player.currentTime, duration: player.duration };
    });
    assert.ok(Math.abs(at - duration / 2) < duration / 10, `${at} of ${duration}`);
    await tab.close();
});

test('the info panel lists the drawing', async () => {
    const tab = await open('?at=0');
    await loaded(tab, 1);
    await tab.click('#toggle-info');
    const text = await tab.$eval('#info', (panel) => (panel.hidden ? '' : panel.innerText));
    for (const fact of [/Records\s+2,218/, /Canvas\s+640 × 480/, /Duration, recorded\s+73\.158 s/,
                        /Duration, averaged\s+22\.371 s/, /stroke segment \(6, 14\)\s+1,086/])
        assert.match(text, fact);
    await tab.close();
});
