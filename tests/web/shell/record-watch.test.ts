import { describe, expect, test } from 'vitest';
import { initialRoomState, type RoomState } from '../../../web/src/room/types';
import { GAMES } from '../../../web/src/games/registry';
import { rouletteView } from '../../../web/src/games/roulette/view-state';
import { wheelView } from '../../../web/src/games/wheel/view-state';
import { resetTrackers } from '../../../web/src/games/registry';
import { noteGameRecord } from '../../../web/src/session/record-watch';

let resets = 0;
const wheelReset = GAMES.wheel.trackers.record;
GAMES.wheel.trackers.record = () => {
  resets++;
  wheelReset();
};

const state = (gameType: RoomState['gameType'], gameData: Record<string, unknown>): RoomState => ({
  ...initialRoomState(),
  gameType,
  gameData,
});

describe('the views start over with every new game record', () => {
  test('sequence of records', () => {
    const roomA = {};
    const roomB = {};
    const steps: Array<[object, RoomState, boolean]> = [
      [roomA, state('wheel', { spinSeq: 0 }), true], // new room
      [roomA, state('wheel', { spinSeq: 1 }), false], // a spin
      [roomA, state('wheel', { spinSeq: 1 }), false], // a redraw
      [roomA, state('wheel', { spinSeq: 0 }), true], // same game started afresh
      [roomA, state('roulette', { actionSeq: 0, round: 1 }), true], // game switch
      [roomA, state('roulette', { actionSeq: 1, round: 1 }), false],
      [roomA, state('roulette', { actionSeq: 2, round: 2 }), false], // next round, same record line
      [roomB, state('roulette', { actionSeq: 2, round: 2 }), true], // another room
    ];
    for (const [room, st, expectReset] of steps) {
      const before = resets;
      wheelView.lastSpinSeq = 9;
      rouletteView.lastActionSeq = 9;
      noteGameRecord(room, st, () => resetTrackers('record'));
      expect(resets - before).toBe(expectReset ? 1 : 0);
      if (expectReset) {
        expect(wheelView.lastSpinSeq).toBe(0);
        expect(rouletteView.lastActionSeq).toBe(0);
      }
    }
  });
});
