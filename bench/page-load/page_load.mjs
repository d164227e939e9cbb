// Page-load benchmark driver: opens the guest's page from each server in
// Debian's Chromium as a slow phone (CPU 4x throttled, 20 ms latency,
// 10 Mbit/s each way, no cache), `runs` times each, alternating, and prints
// the median time until the join form is in the page and the bytes on the
// wire (every response's encoded length, headers included, until the
// network is idle), with ours/nginx ratios.
//   node page_load.mjs --runs N NAME=URL NAME=URL
import { createRequire } from 'node:module';

// playwright-core is installed with the web client's packages.
const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
let runs = 5;
const targets = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else {
    const eq = args[i].indexOf('=');
    targets.push({ name: args[i].slice(0, eq), url: args[i].slice(eq + 1) });
  }
}
if (targets.length !== 2 || !(runs > 0)) {
  console.error('usage: page_load.mjs --runs N NAME=URL NAME=URL');
  process.exit(2);
}

const JOIN_FORM = '#webJoinNowBtn';
// Notes the moment the join form's button enters the page, in ms since the
// navigation began.
const WATCH_FORM = `(() => {
  const seen = () => {
    if (window.__joinFormAt === undefined && document.querySelector('${JOIN_FORM}')) {
      window.__joinFormAt = performance.now();
    }
  };
  new MutationObserver(seen).observe(document, { childList: true, subtree: true });
})();`;

async function loadOnce(browser, url) {
  const context = await browser.newContext({ viewport: { width: 420, height: 780 }, isMobile: true, hasTouch: true });
  await context.addInitScript(WATCH_FORM);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: 20,
    downloadThroughput: (10e6 / 8),
    uploadThroughput: (10e6 / 8),
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector(JOIN_FORM, { state: 'attached', timeout: 30000 });
  await page.waitForLoadState('networkidle');
  const formAt = await page.evaluate(() => window.__joinFormAt);
  await context.close();
  return { formAt, bytes };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const browser = await chromium.launch({
  executablePath: process.env.MW_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync'],
});
const results = targets.map(() => ({ formAt: [], bytes: [] }));
try {
  for (let r = 0; r < runs; r++) {
    for (let t = 0; t < targets.length; t++) {
      const one = await loadOnce(browser, targets[t].url);
      results[t].formAt.push(one.formAt);
      results[t].bytes.push(one.bytes);
    }
  }
} finally {
  await browser.close();
}

const row = (name, form, bytes, extra = '') =>
  console.log(`${name.padEnd(8)} ${form.padStart(16)} ${bytes.padStart(16)}${extra}`);
row('server', 'join form ms', 'bytes on wire', '   (median of ' + runs + ')');
const m = results.map((x) => ({ form: median(x.formAt), bytes: median(x.bytes) }));
targets.forEach((t, i) => row(t.name, m[i].form.toFixed(0), String(Math.round(m[i].bytes))));
row('ratio', (m[0].form / m[1].form).toFixed(2) + 'x', (m[0].bytes / m[1].bytes).toFixed(2) + 'x',
  `   (${targets[0].name} over ${targets[1].name}; below 1 is better for ${targets[0].name})`);
