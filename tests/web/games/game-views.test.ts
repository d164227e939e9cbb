// The dice and bomb markup drawn from a record, without a browser.
import { beforeEach, describe, expect, test, vi } from 'vitest';

const sound = vi.hoisted(() => ({
  playEffect: vi.fn(),
  diceRollSound: { startRolling: vi.fn(), stopRolling: vi.fn() },
}));
vi.mock('../../../web/src/sound', () => sound);

import { renderBombView } from '../../../web/src/games/bomb/view';
import { initBombGame, type BombGameData } from '../../../web/src/games/bomb/state';
import { renderDiceView } from '../../../web/src/games/dice/view';
import { initDiceGame, type DiceGameData } from '../../../web/src/games/dice/state';
import type { GameData } from '../../../web/src/room/types';
import { bombView } from '../../../web/src/games/bomb/view-state';
import { diceView } from '../../../web/src/games/dice/view-state';
import { GUEST, HOST, room } from './room-fixture';
import { viewContext } from './view-fixture';

function ctxFor(gameData: GameData | null, opts: { asHost?: boolean; players?: 0 | 1 | 2; locked?: boolean } = {}) {
  const asHost = opts.asHost ?? true;
  const st = room(gameData, { players: opts.players ?? 2, locked: opts.locked });
  return viewContext(st, { id: asHost ? HOST : GUEST, name: asHost ? '我是红方' : '我是蓝方', isHost: asHost });
}

const dice = (fields: Partial<DiceGameData>) => ({ ...initDiceGame(), ...fields }) as unknown as GameData;
const bomb = (fields: Partial<BombGameData>) => ({ ...initBombGame(), ...fields }) as unknown as GameData;

beforeEach(() => {
  Object.assign(diceView, { ticker: null, countdownEnd: 0, lastPhase: 'idle', lastRound: 0, peeking: false });
  Object.assign(bombView, { input: '', lastPhase: 'idle' });
  sound.playEffect.mockClear();
});

describe('dice view', () => {
  test('names from devices are text, never markup', () => {
    const ctx = ctxFor(dice({}));
    ctx.st.players[1].name = '<img src=x>';
    ctx.myName = '"><b>';
    const html = renderDiceView(ctx);
    expect(html).toContain('&lt;img src=x&gt;');
    expect(html).toContain('&quot;&gt;&lt;b&gt;');
    expect(html).not.toMatch(/<img|<b>\W/);
  });

  test.each([
    [true, 1, '等待蓝方加入...'],
    [false, 0, '等待红方加入...'],
  ] as const)('without an opponent (host %s) the header waits', (asHost, players, text) => {
    expect(renderDiceView(ctxFor(dice({}), { asHost, players }))).toContain(text);
  });

  test.each([
    ['host, idle', true, false, 'idle', 'compare', false, false],
    ['guest, idle', false, false, 'idle', 'compare', true, true],
    ['host, locked', true, true, 'idle', 'compare', true, true],
    ['host, rolling', true, false, 'rolling', 'compare', true, true],
    ['host, guessing', true, false, 'guessing', 'bluff', true, true],
    ['host, zhajinhua', true, false, 'revealed', 'zhajinhua', false, true],
  ] as const)('settings for %s', (_name, asHost, locked, phase, mode, modesOff, sliderOff) => {
    const html = renderDiceView(ctxFor(dice({ phase, mode, diceCount: mode === 'zhajinhua' ? 3 : 6 }), { asHost, locked }));
    expect(/id="modeCompareBtn"[^>]*disabled/.test(html)).toBe(modesOff);
    expect(/id="countRange"[^>]*disabled/.test(html)).toBe(sliderOff);
    if (mode === 'zhajinhua') expect(html).toContain('骰子 <b>3</b> 颗');
  });

  test.each([
    [[1, 2], 'die-md', 1],
    [[1, 2, 3], 'die-sm', 2],
    [[1, 2, 3, 4, 5], 'die-sm', 2],
  ])('opponent dice %j are %s in %i lines', (faces, size, lines) => {
    const html = renderDiceView(ctxFor(dice({ phase: 'revealed', rolls: { [HOST]: [6], [GUEST]: faces } })));
    const opp = html.slice(html.indexOf('opponent-zone'), html.indexOf('my-stage-wrapper'));
    expect(opp.match(/class="opp-row"/g)).toHaveLength(lines);
    expect(opp.match(new RegExp(`cube-scene ${size}`, 'g'))).toHaveLength(faces.length);
  });

  test('a compare tie crowns nobody; a sole best is crowned', () => {
    const tie = renderDiceView(ctxFor(dice({ phase: 'revealed', rolls: { [HOST]: [6, 5, 1], [GUEST]: [4, 4, 4] } })));
    expect(tie).not.toContain('👑');
    expect(tie.match(/总点数 <span>12<\/span>/g)).toHaveLength(2);
    const win = renderDiceView(ctxFor(dice({ phase: 'revealed', rolls: { [HOST]: [6, 6, 6], [GUEST]: [1, 1, 1] } })));
    expect(win.match(/👑/g)).toHaveLength(1);
    expect(win.indexOf('👑')).toBeGreaterThan(win.indexOf('my-stage-wrapper'));
  });

  test('the bluff reveal shows the counts and no badge', () => {
    const html = renderDiceView(
      ctxFor(dice({ mode: 'bluff', phase: 'revealed', wildOne: true, rolls: { [HOST]: [1, 1, 3], [GUEST]: [3, 6, 2] } })),
    );
    const counts = [...html.matchAll(/<div class="sum-item">.*?<b>(\d+)<\/b>个<\/div>/g)].map((m) => Number(m[1]));
    expect(counts).toEqual([2, 3, 4, 2, 2, 3]);
    expect(html).not.toMatch(/👑|总点数|center-zjh-res/);
  });

  test('while guessing my dice are under the cup and the opponent\'s locked; peeking uncovers mine', () => {
    const ctx = ctxFor(dice({ mode: 'bluff', phase: 'guessing', rolls: { [HOST]: [2, 3], [GUEST]: [4, 5] } }));
    const covered = renderDiceView(ctx);
    expect(covered).toContain('cup-covered');
    expect(covered).toContain('按住下方骰区偷看');
    expect(covered.match(/mask-cup-face/g)).toHaveLength(12);
    expect(covered.match(/mask-lock-face/g)).toHaveLength(12);
    expect(covered).toContain('id="revealBtn"');
    diceView.peeking = true;
    const peeked = renderDiceView(ctx);
    expect(peeked).not.toContain('cup-covered');
    expect(peeked).not.toContain('mask-cup-face');
    expect(peeked).toContain('class="cube-3d show-2"');
  });

  test('the first draw of a roll shows the full countdown in both places', () => {
    const html = renderDiceView(ctxFor(dice({ phase: 'rolling', countdownSec: 5, round: 1, rolls: { [HOST]: [1], [GUEST]: [2] } })));
    expect(html).toContain('<b id="countdownNum">5</b>');
    expect(html).toContain('<span id="btnCountdown">5</span>');
    expect(html).toContain('id="rollingLockedBtn"');
  });
});

describe('bomb view', () => {
  test('with min 40 and max 45 the input asks for 41 ~ 44 and follows the typing', () => {
    const ctx = ctxFor(bomb({ phase: 'playing', bomb: 42, min: 40, max: 45, turnPlayerId: HOST, round: 1 }));
    let html = renderBombView(ctx);
    expect(html).toContain('<div class="bomb-input-preview">请输入 41 ~ 44</div>');
    expect(html).toMatch(/id="bombSubmitBtn" class="btn primary mega-btn" disabled>请输入 41~44</);
    bombView.input = '4';
    html = renderBombView(ctx);
    expect(html).toContain('bomb-input-preview invalid');
    bombView.input = '42';
    html = renderBombView(ctx);
    expect(html).toContain('<div class="bomb-input-preview">42</div>');
    expect(html).toMatch(/id="bombSubmitBtn" class="btn primary mega-btn">💣 确认报数：42</);
  });

  test('off turn the keypad is disabled and the button waits', () => {
    const html = renderBombView(ctxFor(bomb({ phase: 'playing', bomb: 42, turnPlayerId: HOST, round: 1 }), { asHost: false }));
    expect(html).toContain('bomb-keypad is-disabled');
    expect(html.match(/class="kp-btn[^"]*" data-key="[^"]+" disabled/g)).toHaveLength(12);
    expect(html).toContain('⏳ 等待对方报数...');
    expect(html).toContain('（等待对方...）');
  });

  test('a host alone has every turn and sees the own name on the turn line', () => {
    const html = renderBombView(ctxFor(bomb({ phase: 'playing', bomb: 42, turnPlayerId: GUEST, round: 1 }), { players: 1 }));
    expect(html).toContain('<div class="bomb-keypad">');
    expect(html).toContain('当前回合：<b class="team-red-text">我是红方</b>（轮到你报数）');
  });

  test('the history shows the six newest guesses, the boom chip last guessed', () => {
    const history = [42, 41, 30, 20, 10, 5, 3].map((value, i) => ({
      playerId: i % 2 ? GUEST : HOST, playerName: 'x', isHost: i % 2 === 0, value, result: i === 0 ? 'boom' : 'safe',
    }));
    const html = renderBombView(ctxFor(bomb({ phase: 'exploded', bomb: 42, loserId: HOST, history } as Partial<BombGameData>)));
    const chips = [...html.matchAll(/<span class="bomb-chip ([^"]+)">([^<]+)<\/span>/g)].map((m) => `${m[1]}:${m[2]}`);
    expect(chips).toEqual(['chip-boom:42💥', 'chip-blue:41', 'chip-red:30', 'chip-blue:20', 'chip-red:10', 'chip-blue:5']);
    expect(html).toContain('炸弹引爆！数字就是 <span>42</span>');
    expect(html).toContain('<b class="team-red-text">红红</b> 踩雷 · 罚酒一杯 🍺');
    expect(html).toContain('🔄 再埋一颗新炸弹');
  });

  test('the boom plays once across redraws and empties the input; a new explosion plays again', () => {
    const ctx = ctxFor(bomb({ phase: 'exploded', bomb: 7, loserId: 'p_gone00' }));
    bombView.input = '12';
    for (let i = 0; i < 3; i++) renderBombView(ctx);
    expect(sound.playEffect.mock.calls).toEqual([['boom']]);
    expect(bombView.input).toBe('');
    expect(renderBombView(ctx)).toContain('<b>中雷玩家</b>');
    (ctx.st.gameData as unknown as BombGameData).phase = 'playing';
    renderBombView(ctx);
    (ctx.st.gameData as unknown as BombGameData).phase = 'exploded';
    renderBombView(ctx);
    expect(sound.playEffect).toHaveBeenCalledTimes(2);
  });

  test.each([
    ['host, idle', true, false, 'idle', false],
    ['guest, idle', false, false, 'idle', true],
    ['host, locked', true, true, 'exploded', true],
    ['host, playing', true, false, 'playing', true],
  ] as const)('range buttons for %s disabled: %s', (_name, asHost, locked, phase, off) => {
    const html = renderBombView(ctxFor(bomb({ phase, bomb: 42, turnPlayerId: HOST }), { asHost, locked }));
    expect(html.match(/class="bomb-cfg-btn[^"]*" data-range="\d+" disabled/g)?.length ?? 0).toBe(off ? 4 : 0);
    expect(html).toContain('class="bomb-cfg-btn active" data-range="100"');
  });
});
