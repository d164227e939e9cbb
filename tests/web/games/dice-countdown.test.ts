// The dice countdown on one device, with a fake clock and stand-in elements.
import { afterEach, beforeEach, describe, expect, test, vi, type Mock } from 'vitest';

const sound = vi.hoisted(() => ({
  playEffect: vi.fn(),
  diceRollSound: { startRolling: vi.fn(), stopRolling: vi.fn() },
}));
vi.mock('../../../web/src/sound', () => sound);

import { diceCountdown } from '../../../web/src/games/dice/view';
import { initDiceGame, type DiceGameData } from '../../../web/src/games/dice/state';
import { diceView, stopDiceRoll } from '../../../web/src/games/dice/view-state';

const shown: Record<string, string[]> = {};

function element(id: string) {
  return {
    set textContent(v: string) {
      const seen = (shown[id] ??= []);
      if (seen[seen.length - 1] !== v) seen.push(v);
    },
  };
}

let sendAction: Mock;
let host = false;

function device(isHost: boolean): void {
  sendAction = vi.fn();
  host = isHost;
}

const countdown = (game: DiceGameData) => diceCountdown(game, { isHost: host, send: sendAction });

const roll = (fields: Partial<DiceGameData> = {}): DiceGameData => ({
  ...initDiceGame(),
  phase: 'rolling',
  round: 1,
  countdownSec: 5,
  ...fields,
});

beforeEach(() => {
  vi.useFakeTimers();
  for (const k of Object.keys(shown)) delete shown[k];
  vi.stubGlobal('document', { getElementById: (id: string) => element(id) });
  Object.assign(diceView, { ticker: null, countdownEnd: 0, lastPhase: 'idle', lastRound: 0, peeking: false });
  sound.diceRollSound.startRolling.mockClear();
  sound.diceRollSound.stopRolling.mockClear();
});

afterEach(() => {
  stopDiceRoll();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('diceCountdown', () => {
  test.each([
    [true, 1],
    [false, 0],
  ])('host %s: counts 5 down to 0 in both places and sends FINISH_ROLL %i times', (isHost, sends) => {
    device(isHost);
    countdown(roll());
    vi.advanceTimersByTime(2500);
    countdown(roll()); // a redraw in the middle of the roll (a join, a lock)
    vi.advanceTimersByTime(2450);
    countdown(roll());
    vi.advanceTimersByTime(5000);
    expect(shown.countdownNum).toEqual(['5', '4', '3', '2', '1', '0']);
    expect(shown.btnCountdown).toEqual(shown.countdownNum);
    expect(sendAction.mock.calls).toEqual(Array(sends).fill([{ type: 'FINISH_ROLL', playerName: '倒计时结束' }]));
    expect(sound.diceRollSound.startRolling.mock.calls).toEqual([[5000]]);
  });

  test('a redraw after the count ran out on a guest sends nothing and keeps the count at 0', () => {
    device(false);
    countdown(roll({ countdownSec: 3 }));
    vi.advanceTimersByTime(4000);
    countdown(roll({ countdownSec: 3 }));
    vi.advanceTimersByTime(1000);
    expect(shown.btnCountdown).toEqual(['3', '2', '1', '0']);
    expect(sendAction).not.toHaveBeenCalled();
    expect(vi.getTimerCount()).toBe(0);
  });

  test('the end of the roll lets the sound ring out and stops the ticker; a new round counts afresh', () => {
    device(true);
    countdown(roll({ countdownSec: 3 }));
    vi.advanceTimersByTime(1000);
    countdown(roll({ countdownSec: 3, phase: 'revealed' }));
    expect(sound.diceRollSound.stopRolling.mock.calls).toEqual([[true]]);
    expect(diceView.countdownEnd).toBe(0);
    expect(vi.getTimerCount()).toBe(0);

    countdown(roll({ countdownSec: 3, round: 2 }));
    countdown(roll({ countdownSec: 3, round: 3 }));
    expect(sound.diceRollSound.startRolling.mock.calls).toEqual([[3000], [3000], [3000]]);
    expect(vi.getTimerCount()).toBe(1);
    vi.advanceTimersByTime(3100);
    expect(sendAction).toHaveBeenCalledTimes(1);
  });
});
