import { afterEach, describe, expect, test } from 'vitest';
import { gameOf, initialGameData } from '../../../web/src/games/registry';
import { dispatchHostAction, type GameRules } from '../../../web/src/session/dispatcher';
import type { Reducer } from '../../../web/src/room/reducer';
import type { GameAction, GameType } from '../../../web/src/room/types';
import { lobbySettings } from '../../../web/src/session/lobby-settings';
import { HOST_ID, makeRoom, playerIds } from './fake-room';

const GUEST = playerIds(1)[0];

// Stand-in rules per game; a game left out has none.
const gameReducers: Partial<Record<GameType, Reducer>> = {};
const rules: GameRules = {
  reducerFor: (gameType) => gameReducers[gameOf(gameType).type],
  initialData: (gameType, players) => initialGameData(gameType, players, lobbySettings),
  playerLimit: (gameType) => gameOf(gameType).playerLimit,
};

afterEach(() => {
  for (const k of Object.keys(gameReducers)) delete gameReducers[k as GameType];
});

describe('SWITCH_GAME', () => {
  test.each<[string, string, boolean, unknown, boolean]>([
    // case, actor, locked, gameType, applied
    ['host, unlocked', HOST_ID, false, 'bomb', true],
    ['host, to the running game starts it afresh', HOST_ID, false, 'dice', true],
    ['guest', GUEST, false, 'bomb', false],
    ['unknown actor', 'p_zzzzzz', false, 'bomb', false],
    ['host, locked', HOST_ID, true, 'bomb', false],
    ['host, unknown game', HOST_ID, false, 'chess', false],
    ['host, game type missing', HOST_ID, false, undefined, false],
  ])('%s', (_case, actor, locked, gameType, applied) => {
    const { client, sent } = makeRoom({ isHost: true, guests: 1, locked });
    const old = { phase: 'rolling', round: 4 };
    client.state.gameData = old;
    dispatchHostAction(client, actor, { type: 'SWITCH_GAME', gameType }, rules);
    expect(sent.length).toBe(applied ? 1 : 0);
    expect(client.state.gameData !== old).toBe(applied);
    if (applied) expect(client.state.gameType).toBe(gameType);
  });

  test.each([
    [5, 8],
    [8, 10],
    [10, 12],
    [19, 12],
  ])('roulette with %i players starts with %i wires, one bomb, the first player in turn', (count, wires) => {
    const { client } = makeRoom({ isHost: true, gameType: 'wheel', guests: count - 1 });
    dispatchHostAction(client, HOST_ID, { type: 'SWITCH_GAME', gameType: 'roulette' }, rules);
    const data = client.state.gameData as { wires: Array<{ isBomb: boolean }>; turnPlayerId: string };
    expect(data.wires).toHaveLength(wires);
    expect(data.wires.filter((w) => w.isBomb)).toHaveLength(1);
    expect(data.turnPlayerId).toBe(HOST_ID);
  });

  test('a switch uses the lobby settings of that moment', () => {
    const saved = lobbySettings.bombMaxRange;
    lobbySettings.bombMaxRange = 200;
    const { client } = makeRoom({ isHost: true });
    dispatchHostAction(client, HOST_ID, { type: 'SWITCH_GAME', gameType: 'bomb' }, rules);
    expect(client.state.gameData).toMatchObject({ maxRange: 200 });
    lobbySettings.bombMaxRange = saved;
  });
});

describe('other actions go to the reducer of the current game', () => {
  test.each<[GameType | '', GameType]>([
    ['wheel', 'wheel'],
    ['roulette', 'roulette'],
    ['dream_jinhua', 'dream_jinhua'],
    ['bomb', 'bomb'],
    ['poker', 'poker'],
    ['dice', 'dice'],
    ['', 'dice'],
  ])('%s -> %s reducer', (gameType, expected) => {
    const calls: string[] = [];
    for (const g of ['wheel', 'roulette', 'dream_jinhua', 'bomb', 'poker', 'dice'] as GameType[]) {
      gameReducers[g] = () => calls.push(g);
    }
    const { client } = makeRoom({ isHost: true });
    client.state.gameType = gameType as GameType;
    dispatchHostAction(client, GUEST, { type: 'ANY' }, rules);
    expect(calls).toEqual([expected]);
  });

  test('the reducer commits through broadcastState', () => {
    const seen: Array<[string, GameAction]> = [];
    const reducer: Reducer = (state, actor, action, commit) => {
      seen.push([actor, action]);
      state.gameData = { changed: true };
      commit();
    };
    gameReducers.wheel = reducer;
    const { client, sent } = makeRoom({ isHost: true, gameType: 'wheel', guests: 1 });
    dispatchHostAction(client, GUEST, { type: 'WHEEL_SPIN' }, rules);
    expect(seen).toEqual([[GUEST, { type: 'WHEEL_SPIN' }]]);
    expect(sent).toHaveLength(1);
    expect((sent[0].state as { gameData: unknown }).gameData).toEqual({ changed: true });
  });

  test('a failing reducer drops the action and leaves the page running', () => {
    gameReducers.wheel = () => {
      throw new Error('bad action');
    };
    const { client, sent } = makeRoom({ isHost: true, gameType: 'wheel' });
    expect(() => dispatchHostAction(client, GUEST, { type: 'WHEEL_SPIN' }, rules)).not.toThrow();
    expect(sent).toHaveLength(0);
  });

  test('a game without rules yet drops its actions', () => {
    const { client, sent } = makeRoom({ isHost: true, gameType: 'wheel' });
    dispatchHostAction(client, GUEST, { type: 'WHEEL_SPIN' }, rules);
    expect(sent).toHaveLength(0);
  });
});
