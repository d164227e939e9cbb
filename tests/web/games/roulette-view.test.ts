// The roulette markup and its event sounds, drawn from a record without a browser.
import { beforeEach, describe, expect, test, vi } from 'vitest';

const sound = vi.hoisted(() => ({
  playWireSnip: vi.fn(),
  playWireBlast: vi.fn(),
  getEffectsContext: vi.fn(),
  dealSound: { unlock: vi.fn() },
}));
vi.mock('../../../web/src/sound', () => sound);

import { initRouletteGame, type RouletteGameData } from '../../../web/src/games/roulette/state';
import { renderRouletteView } from '../../../web/src/games/roulette/view';
import type { RoomPlayer, RoomState } from '../../../web/src/room/types';
import { rouletteView } from '../../../web/src/games/roulette/view-state';
import { viewContext } from './view-fixture';

const ids = (n: number) => Array.from({ length: n }, (_, i) => `p_wire${String(i).padStart(2, '0')}`);
const [HOST, P1, P2] = ids(3);

function players(n: number): RoomPlayer[] {
  return ids(n).map((id, i) => ({ id, name: `酒友${i}`, isHost: i === 0 }));
}

function ctxFor(n: number, fields: Partial<RouletteGameData> = {}, opts: { me?: string; locked?: boolean; wires?: number } = {}) {
  const ps = players(n);
  const me = opts.me ?? HOST;
  const game = initRouletteGame(ps, { wireCount: opts.wires ?? 8 }, () => 0.99);
  const st: RoomState = { roomId: '1234', locked: !!opts.locked, gameType: 'roulette', players: ps, gameData: { ...game, ...fields } as never };
  return viewContext(st, { id: me, isHost: me === HOST });
}

const rl = (ctx: ReturnType<typeof ctxFor>) => ctx.st.gameData as unknown as RouletteGameData;

beforeEach(() => {
  rouletteView.lastActionSeq = 0;
  sound.playWireSnip.mockClear();
  sound.playWireBlast.mockClear();
});

describe('roulette view', () => {
  test('names and labels from devices are text; colours outside hex and rgb(a) do not reach the style', () => {
    const ctx = ctxFor(2, { phase: 'exploded', loserName: '<img src=x>', lastWireLabel: '"><b>' });
    ctx.st.players[1].name = '<i>蓝</i>';
    Object.assign(rl(ctx).wires[0], { cut: true, cutByName: '<u>', label: '<s>', color: 'red; background: url(http://x/)' });
    const html = renderRouletteView(ctx);
    expect(html).not.toMatch(/<img|<i>|<u>|<s>|url\(/);
    expect(html).toContain('（&quot;&gt;&lt;b&gt;）');
    expect(html).toContain('【&lt;img src=x&gt;】');
    expect(html).toContain('--wire-color: #9ca3af; --wire-glow: rgba(239, 68, 68, 0.45);');
  });

  test.each([
    ['safe', 1, 0],
    ['boom', 0, 1],
    ['start', 0, 0],
  ])('an event "%s" plays snip %i, blast %i, once however often it redraws', (lastEventType, snips, blasts) => {
    const ctx = ctxFor(2, { actionSeq: 4, lastEventType: lastEventType as RouletteGameData['lastEventType'] });
    renderRouletteView(ctx);
    renderRouletteView(ctx);
    expect([sound.playWireSnip.mock.calls.length, sound.playWireBlast.mock.calls.length]).toEqual([snips, blasts]);
  });

  test('a record that never moved plays nothing', () => {
    renderRouletteView(ctxFor(2));
    expect(sound.playWireSnip).not.toHaveBeenCalled();
  });

  test.each([
    ['host', HOST, false, 8, '8线', true],
    ['host with 12 wires', HOST, false, 12, null, true],
    ['host of a locked room', HOST, true, 8, null, false],
    ['guest', P1, false, 8, null, false],
  ])('header of the %s', (_name, me, locked, wires, primary, controls) => {
    const html = renderRouletteView(ctxFor(3, {}, { me, locked, wires }));
    expect(html.includes('data-rl-wires')).toBe(controls);
    expect(html.includes('3/20人同桌')).toBe(!controls);
    const highlighted = [...html.matchAll(/class="btn small primary" data-rl-wires="\d+">([^<]+)</g)].map((m) => m[1]);
    expect(highlighted).toEqual(primary ? [primary] : []);
    if (controls) expect(html).toContain('data-rl-bombs="2">💣单雷<');
  });

  test('two bombs offer the single bomb in danger colours', () => {
    const html = renderRouletteView(ctxFor(3, { bombCount: 2 }));
    expect(html).toContain('class="btn small danger" data-rl-bombs="1">💣双雷<');
  });

  test.each([
    ['my turn', HOST, 'playing', '✂️ <b>轮到你剪线了！</b>请点击下方任意一根未剪断的彩色引线', '✂️ 请在上方选择一根引线剪断', 8],
    ['someone else', P1, 'playing', '⏳ 等待 <b>酒友0</b> 选择要剪断的引线...', '⏳ 等待 酒友0 剪线中...', 0],
    ['exploded', P1, 'exploded', '💥 轰隆！【酒友2】剪断了引爆线（蔚蓝线），立即喝罚！', '🔄 再来一局（重新埋雷）', 0],
  ])('banner and bottom button: %s', (_name, me, phase, banner, bottom, clickable) => {
    const html = renderRouletteView(ctxFor(3, { phase: phase as RouletteGameData['phase'], loserId: P2, loserName: '酒友2', lastWireLabel: '蔚蓝线' }, { me }));
    expect(html).toContain(banner);
    expect(html).toContain(`${bottom}</button>`);
    expect(html.match(/is-clickable/g) ?? []).toHaveLength(clickable);
  });

  test('a room of one: every turn is mine', () => {
    const html = renderRouletteView(ctxFor(1, { turnPlayerId: 'p_gone00' }));
    expect(html).toContain('轮到你剪线了！');
  });

  test('strip and wires after an explosion: the loser marked, cut wires captioned, uncut bombs plain', () => {
    const ctx = ctxFor(3, { phase: 'exploded', loserId: P1, loserName: '酒友1', lastWireLabel: '明黄线' });
    const w = rl(ctx).wires;
    w.forEach((x) => (x.isBomb = x.id === 1 || x.id === 5));
    Object.assign(w[0], { cut: true, cutByName: '酒友0' });
    Object.assign(w[1], { cut: true, cutByName: '酒友1' });
    const html = renderRouletteView(ctx);
    expect(html).toContain('<span class="rl-seat-chip is-boom"><span class="rl-seat-num">2</span><span class="rl-seat-name">酒友1</span>💥</span>');
    expect(html).toContain('<span class="rl-seat-name">酒友0(我)</span>');
    expect(html).toContain('class="rl-wire-btn is-cut" data-cut-wire="0" disabled');
    expect(html).toContain('class="rl-wire-btn is-cut is-bomb-hit" data-cut-wire="1" disabled');
    expect(html).toContain('class="rl-wire-btn" data-cut-wire="5" disabled');
    expect(html).toContain('✅ 酒友0 安全');
    expect(html).toContain('💥 酒友1 引爆');
    expect(html).toContain('💥 BOOM!');
    expect(html).toContain('引信已引爆 · 全线底牌已公开');
  });

  test('after a safe cut the stage names the cutter and counts the safe wires left', () => {
    const ctx = ctxFor(3, { lastEventType: 'safe', lastActorName: '酒友0', lastWireLabel: '赤红线', turnPlayerId: P1, actionSeq: 1 });
    rl(ctx).wires[1].cut = true;
    const html = renderRouletteView(ctx);
    expect(html).toContain('✅ 酒友0 剪断了赤红线，安全过关！');
    expect(html).toContain('💣 6 SAFE');
    expect(html).toContain('剩 <b>6</b> 根安全线');
    expect(html).toContain('<span class="rl-seat-chip is-turn"><span class="rl-seat-num">2</span>');
  });
});
