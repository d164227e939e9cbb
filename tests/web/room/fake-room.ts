// Rooms for driving the protocol in tests: the pure protocol fed frame by
// frame, and a room client over an in-memory socket.
import { gameOf } from '../../../web/src/games/registry';
import { receiveText, type Peer, type Refusal } from '../../../web/src/room/protocol';
import { RoomClient } from '../../../web/src/room/room-client';
import type { GameAction, GameType, RoomMessage, RoomPlayer, RoomState } from '../../../web/src/room/types';

export const HOST_ID = 'p_host00';

export function playerIds(count: number): string[] {
  return Array.from({ length: count }, (_, i) => 'p_' + String(i).padStart(6, 'g'));
}

interface RoomOptions {
  isHost: boolean;
  gameType?: GameType;
  locked?: boolean;
  guests?: number;
  /** A guest's room on the internet roads; none on the LAN. */
  roomId?: string;
}

const playerLimit = (gameType: GameType) => gameOf(gameType).playerLimit;

/** The state a room of `opts` holds: on the host its host and guests, on a guest the empty one. */
export function startState(opts: RoomOptions): RoomState {
  const players: RoomPlayer[] = opts.isHost ? [{ id: HOST_ID, name: 'host', isHost: true }] : [];
  for (const id of playerIds(opts.guests ?? 0)) players.push({ id, name: id, isHost: false });
  return {
    roomId: opts.isHost ? '1234' : '',
    locked: opts.locked ?? false,
    gameType: opts.gameType ?? 'dice',
    players,
    gameData: null,
  };
}

/** The protocol of one device, fed frames; it keeps what each step sends, hands on and draws. */
export function protocolPeer(opts: RoomOptions) {
  const peer: Peer = {
    playerId: opts.isHost ? HOST_ID : 'p_guest0',
    playerName: opts.isHost ? 'host' : 'guest',
    isHost: opts.isHost,
    playerLimit,
    roomId: opts.roomId,
  };
  const sent: Array<Record<string, unknown>> = [];
  const actions: Array<[string, GameAction]> = [];
  let redraws = 0;
  const device = {
    state: startState(opts),
    receive(text: unknown): void {
      const step = receiveText(peer, device.state, text);
      device.state = step.state;
      // Written as the transport writes them.
      sent.push(...step.send.map((m: RoomMessage) => JSON.parse(JSON.stringify(m))));
      if (step.action) actions.push([step.action.actorId, step.action.action]);
      if (step.changed) redraws++;
    },
  };
  return { device, sent, actions, redraws: () => redraws };
}

/** A room client over an open in-memory socket that keeps what is written to it. */
export function makeRoom(opts: RoomOptions & { playerId?: string; onRefused?: (reason: Refusal) => void }) {
  const sent: Array<Record<string, unknown>> = [];
  const actions: Array<[string, GameAction]> = [];
  let redraws = 0;
  const socket: { readyState: number; send(t: string): void; close(): void; onopen?: () => void; onclose?: () => void } = {
    readyState: 1,
    send: (t: string) => sent.push(JSON.parse(t)),
    close() {},
  };
  const client = new RoomClient({
    playerId: opts.playerId ?? (opts.isHost ? HOST_ID : 'p_guest0'),
    playerName: opts.isHost ? 'host' : 'guest',
    isHost: opts.isHost,
    playerLimit,
    onStateChange: () => redraws++,
    onConnectionChange: () => {},
    onRefused: opts.onRefused,
    openSocket: () => socket as unknown as WebSocket,
  });
  client.connect('ws://room.test/');
  client.state = startState(opts);
  if (opts.isHost) client.onPlayerActionAsHost = (id, action) => actions.push([id, action]);
  /** The socket's open event, as the browser delivers it. */
  const open = () => socket.onopen?.();
  return { client, sent, actions, socket, open, redraws: () => redraws };
}

/**
 * A host's protocol and guests' room clients on one relay: `deliver()` hands
 * every guest's new messages to the host and every new host message to all
 * the guests, until nothing is left to carry. What was sent before the relay
 * was made went elsewhere.
 */
export function relayRoom(host: ReturnType<typeof protocolPeer>, guests: Array<ReturnType<typeof makeRoom>>): () => void {
  const carried = new Map<unknown[], number>();
  const fresh = <T>(list: T[]): T[] => {
    const from = carried.get(list) ?? 0;
    carried.set(list, list.length);
    return list.slice(from);
  };
  for (const list of [host.sent, ...guests.map((g) => g.sent)]) carried.set(list, list.length);
  return () => {
    for (let moved = true; moved; ) {
      moved = false;
      for (const g of guests) {
        for (const m of fresh(g.sent)) {
          moved = true;
          host.device.receive(JSON.stringify(m));
        }
      }
      for (const m of fresh(host.sent)) {
        moved = true;
        for (const g of guests) g.client.receiveText(JSON.stringify(m));
      }
    }
  };
}
