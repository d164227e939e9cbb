import { describe, expect, test } from 'vitest';
import { bombReducer } from '../../../web/src/games/bomb/rules';
import type { RulesDeps } from '../../../web/src/room/reducer';
import { guessValue } from '../../../web/src/games/bomb/guess-value';
import { initBombGame, type BombGameData } from '../../../web/src/games/bomb/state';
import type { GameAction, RoomState } from '../../../web/src/room/types';
import { GUEST, HOST, room, sequence } from './room-fixture';

function bomb(st: RoomState): BombGameData {
  return st.gameData as unknown as BombGameData;
}

function run(st: RoomState, actor: string, action: GameAction, deps?: Partial<RulesDeps>): number {
  let commits = 0;
  bombReducer(st, actor, action, () => commits++, deps);
  return commits;
}

function playing(fields: Partial<BombGameData> = {}, opts: { locked?: boolean; players?: 0 | 1 | 2 } = {}): RoomState {
  return room(
    { ...initBombGame(), phase: 'playing', bomb: 42, round: 1, turnPlayerId: HOST, ...fields },
    opts,
  );
}

describe('guessValue', () => {
  test.each([
    [42, 42],
    ['42', 42],
    ['042', 42],
    [0, 0],
    [4.5, null],
    ['4.5', null],
    ['0x2A', null],
    ['4e1', null],
    [' 42 ', null],
    ['42 ', null],
    ['', null],
    ['-3', null],
    ['+3', null],
    [NaN, null],
    [Infinity, null],
    [null, null],
    [true, null],
    [[42], null],
  ])('%j -> %j', (value, expected) => {
    expect(guessValue(value)).toBe(expected);
  });
});

describe('initBombGame', () => {
  test.each([
    [undefined, 100],
    [{ maxRange: 200 }, 200],
    [{ maxRange: '500' }, 500],
    [{ maxRange: 300 }, 100],
    [{ maxRange: null }, 100],
  ])('%j gives range %i', (settings, range) => {
    expect(initBombGame(settings)).toEqual({
      maxRange: range, min: 1, max: range, bomb: null, phase: 'idle',
      turnPlayerId: null, loserId: null, round: 0, history: [],
    });
  });
});

describe('bombReducer phases and access', () => {
  // [action, actor, locked, phase, applied, next phase]
  test.each([
    ['BOMB_UPDATE_CONFIG', HOST, false, 'idle', true, 'idle'],
    ['BOMB_UPDATE_CONFIG', HOST, false, 'exploded', true, 'idle'],
    ['BOMB_UPDATE_CONFIG', HOST, false, 'playing', false, 'playing'],
    ['BOMB_UPDATE_CONFIG', HOST, true, 'idle', false, 'idle'],
    ['BOMB_UPDATE_CONFIG', GUEST, false, 'idle', false, 'idle'],
    ['BOMB_START', GUEST, false, 'idle', true, 'playing'],
    ['BOMB_START', HOST, true, 'exploded', true, 'playing'],
    ['BOMB_START', HOST, false, 'playing', false, 'playing'],
    ['BOMB_GUESS', HOST, true, 'playing', true, 'playing'],
    ['BOMB_GUESS', HOST, false, 'idle', false, 'idle'],
    ['BOMB_GUESS', HOST, false, 'exploded', false, 'exploded'],
    ['BOMB_GUESS', GUEST, false, 'playing', false, 'playing'],
    ['ROLL_ALL', HOST, false, 'idle', false, 'idle'],
  ] as const)('%s from %s (locked %s) in %s: applied %s -> %s', (type, actor, locked, phase, applied, next) => {
    const st = playing({ phase, maxRange: 100, bomb: phase === 'idle' ? null : 42 }, { locked });
    const before = JSON.stringify(st);
    const commits = run(st, actor, { type, maxRange: 200, value: 10 }, { random: () => 0.5 });
    expect(commits).toBe(applied ? 1 : 0);
    expect(bomb(st).phase).toBe(next);
    if (!applied) expect(JSON.stringify(st)).toBe(before);
  });

  test('a room without a bomb record gets one with range 100', () => {
    const st = room({ mode: 'compare', phase: 'idle' });
    expect(run(st, HOST, { type: 'NOTHING' })).toBe(0);
    expect(st.gameData).toEqual(initBombGame());
  });
});

describe('BOMB_UPDATE_CONFIG', () => {
  test.each([
    [50, 1, 50],
    ['200', 1, 200],
    [100, 1, 100],
    [300, 0, 100],
    [undefined, 0, 100],
  ])('maxRange %j commits %i, range %i', (maxRange, commits, range) => {
    const st = playing({ phase: 'exploded', min: 40, max: 45, loserId: GUEST, round: 3, turnPlayerId: null,
      history: [{ playerId: GUEST, playerName: '蓝蓝', isHost: false, value: 42, result: 'boom' }] });
    expect(run(st, HOST, { type: 'BOMB_UPDATE_CONFIG', maxRange })).toBe(commits);
    if (commits) {
      expect(bomb(st)).toEqual({ maxRange: range, min: 1, max: range, bomb: null, phase: 'idle',
        loserId: null, history: [], round: 3, turnPlayerId: null });
    } else {
      expect(bomb(st).phase).toBe('exploded');
    }
  });
});

describe('BOMB_START', () => {
  test.each([
    [50, 0, 2],
    [50, 0.99999, 49],
    [500, 0.5, 251],
  ])('range %i, random %f hides %i', (maxRange, r, hidden) => {
    const st = room({ ...initBombGame({ maxRange }) });
    run(st, HOST, { type: 'BOMB_START' }, { random: () => r });
    expect(bomb(st)).toMatchObject({ bomb: hidden, min: 1, max: maxRange, phase: 'playing', round: 1, loserId: null, history: [] });
  });

  test('games open in turn: host, guest, host, whoever taps', () => {
    const st = room({ ...initBombGame() });
    const openers: Array<string | null> = [];
    for (let game = 0; game < 3; game++) {
      run(st, GUEST, { type: 'BOMB_START' }, { random: () => 0.5 });
      openers.push(bomb(st).turnPlayerId);
      bomb(st).phase = 'exploded';
    }
    expect(openers).toEqual([HOST, GUEST, HOST]);
  });

  test('with nobody seated the starter has the turn', () => {
    const st = room({ ...initBombGame() }, { players: 0 });
    run(st, 'p_lonely', { type: 'BOMB_START' });
    expect(bomb(st).turnPlayerId).toBe('p_lonely');
  });
});

describe('BOMB_GUESS', () => {
  test('the range closes on the side of each guess and the turn passes', () => {
    const st = playing();
    expect(run(st, HOST, { type: 'BOMB_GUESS', value: 40 })).toBe(1);
    expect(bomb(st)).toMatchObject({ min: 40, max: 100, turnPlayerId: GUEST });
    expect(run(st, GUEST, { type: 'BOMB_GUESS', value: '45' })).toBe(1);
    expect(bomb(st)).toMatchObject({ min: 40, max: 45, turnPlayerId: HOST });
    expect(bomb(st).history.map((g) => [g.value, g.playerName, g.isHost, g.result])).toEqual([
      [45, '蓝蓝', false, 'safe'],
      [40, '红红', true, 'safe'],
    ]);
  });

  test.each([
    [40, false], [41, true], [44, true], [45, false], [0, false], [100, false],
  ])('with min 40 and max 45 a guess of %i is taken: %s', (value, taken) => {
    const st = playing({ min: 40, max: 45 });
    expect(run(st, HOST, { type: 'BOMB_GUESS', value })).toBe(taken ? 1 : 0);
  });

  test.each([
    [1, false], [2, true], [49, true], [50, false],
  ])('at the start of range 50 a guess of %i is taken: %s', (value, taken) => {
    const st = playing({ maxRange: 50, max: 50, bomb: 30 });
    expect(run(st, HOST, { type: 'BOMB_GUESS', value })).toBe(taken ? 1 : 0);
  });

  test.each([[4.5], ['4e1'], ['0x2A'], [' 42 '], ['abc'], [null]])('a guess of %j is refused', (value) => {
    const st = playing();
    expect(run(st, HOST, { type: 'BOMB_GUESS', value })).toBe(0);
    expect(bomb(st).history).toEqual([]);
  });

  test('a text of digits goes into the history as its number', () => {
    const st = playing();
    run(st, HOST, { type: 'BOMB_GUESS', value: '042' });
    expect(bomb(st).history[0].value).toBe(42);
  });

  test('naming the hidden number explodes', () => {
    const st = playing({ min: 41, max: 43, turnPlayerId: GUEST });
    expect(run(st, GUEST, { type: 'BOMB_GUESS', value: 42 })).toBe(1);
    expect(bomb(st)).toMatchObject({ phase: 'exploded', loserId: GUEST, turnPlayerId: null, bomb: 42 });
    expect(bomb(st).history[0]).toEqual({ playerId: GUEST, playerName: '蓝蓝', isHost: false, value: 42, result: 'boom' });
  });

  test.each([
    ['turn player', 2, HOST, HOST, 1],
    ['other player', 2, GUEST, HOST, 0],
    ['a stranger', 2, 'p_other1', HOST, 0],
    ['host alone', 1, HOST, GUEST, 1],
    ['turn unset', 2, GUEST, null, 1],
  ] as const)('out of turn: %s', (_name, players, actor, turn, commits) => {
    const st = playing({ turnPlayerId: turn }, { players });
    expect(run(st, actor, { type: 'BOMB_GUESS', value: 10 })).toBe(commits);
  });

  test('a host alone keeps every turn', () => {
    const st = playing({}, { players: 1 });
    run(st, HOST, { type: 'BOMB_GUESS', value: 10 });
    expect(bomb(st).turnPlayerId).toBe(HOST);
  });

  test('an unseated guesser is 酒友 and not the host', () => {
    const st = playing({ turnPlayerId: null }, { players: 1 });
    run(st, 'p_ghost1', { type: 'BOMB_GUESS', value: 10 });
    expect(bomb(st).history[0]).toMatchObject({ playerName: '酒友', isHost: false });
    expect(bomb(st).turnPlayerId).toBe(HOST);
  });

  test('the thirteenth guess pushes the oldest out', () => {
    const st = playing({ bomb: 499, maxRange: 500, max: 500 }, { players: 1 });
    for (let v = 1; v <= 13; v++) run(st, HOST, { type: 'BOMB_GUESS', value: v * 10 });
    const values = bomb(st).history.map((g) => g.value);
    expect(values).toHaveLength(12);
    expect(values[0]).toBe(130);
    expect(values[11]).toBe(20);
  });

  test('a full game with random numbers ends in an explosion', () => {
    const st = room({ ...initBombGame({ maxRange: 50 }) });
    run(st, HOST, { type: 'BOMB_START' }, { random: sequence(0.37) });
    let guard = 0;
    while (bomb(st).phase === 'playing' && guard++ < 100) {
      const g = bomb(st);
      run(st, g.turnPlayerId as string, { type: 'BOMB_GUESS', value: g.min + 1 });
    }
    expect(bomb(st).phase).toBe('exploded');
    expect(bomb(st).history[0]).toMatchObject({ result: 'boom', value: bomb(st).bomb });
  });
});
