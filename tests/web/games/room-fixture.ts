// Small room records for the game rule tables.
import type { GameData, RoomState } from '../../../web/src/room/types';

export const HOST = 'p_host01';
export const GUEST = 'p_guest1';

export function room(gameData: GameData | null, opts: { locked?: boolean; players?: 0 | 1 | 2 } = {}): RoomState {
  const all = [
    { id: HOST, name: '红红', isHost: true },
    { id: GUEST, name: '蓝蓝', isHost: false },
  ];
  return {
    roomId: '1234',
    locked: opts.locked ?? false,
    gameType: 'dice',
    players: all.slice(0, opts.players ?? 2),
    gameData,
  };
}


/** A random source that returns the given numbers in turn. */
export function sequence(...values: number[]): () => number {
  let i = 0;
  return () => values[i++ % values.length];
}

/** The random number that makes a die show `face`. */
export const faceRandom = (face: number): number => (face - 1) / 6 + 0.01;
