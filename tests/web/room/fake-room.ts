// A room client wired to an in-memory socket, for driving the protocol in tests.
import { RoomClient } from '../../../web/src/room/room-client';
import type { GameAction, GameType, RoomPlayer } from '../../../web/src/room/types';

export const HOST_ID = 'p_host00';

export function playerIds(count: number): string[] {
  return Array.from({ length: count }, (_, i) => 'p_' + String(i).padStart(6, 'g'));
}

export function makeRoom(opts: { isHost: boolean; gameType?: GameType; locked?: boolean; guests?: number }) {
  const sent: Array<Record<string, unknown>> = [];
  const actions: Array<[string, GameAction]> = [];
  let redraws = 0;
  const client = new RoomClient({
    playerId: opts.isHost ? HOST_ID : 'p_guest0',
    playerName: opts.isHost ? 'host' : 'guest',
    isHost: opts.isHost,
    onStateChange: () => redraws++,
    onConnectionChange: () => {},
  });
  const players: RoomPlayer[] = opts.isHost ? [{ id: HOST_ID, name: 'host', isHost: true }] : [];
  for (const id of playerIds(opts.guests ?? 0)) players.push({ id, name: id, isHost: false });
  client.state.players = players;
  client.state.roomId = opts.isHost ? '1234' : '';
  client.state.gameType = opts.gameType ?? 'dice';
  client.state.locked = opts.locked ?? false;
  if (opts.isHost) client.onPlayerActionAsHost = (id, action) => actions.push([id, action]);
  client.ws = { readyState: 1, send: (t: string) => sent.push(JSON.parse(t)), close() {} } as unknown as WebSocket;
  return { client, sent, actions, redraws: () => redraws };
}
