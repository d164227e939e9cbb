// The room protocol as pure steps: this device's state and one event (a
// message received, the transport opening) give the next state, the messages
// to send and whether to draw. Nothing here touches a socket or a callback.
import { isGameAction, isRecord, isRoomState, joiningPlayer, parseMessage } from './message-check';
import { isPlayerId } from './player-id';
import type { GameAction, GameType, RoomMessage, RoomState } from './types';

/** This device as the protocol sees it. */
export interface Peer {
  playerId: string;
  playerName: string;
  isHost: boolean;
  /** Players the room admits while `gameType` runs, the host included. */
  playerLimit: (gameType: GameType) => number;
}

export interface Step {
  /** The state after the event; the same object when it did not change. */
  state: RoomState;
  /** Messages to write, in this order. */
  send: RoomMessage[];
  /** The state is to be drawn, after the messages are written. */
  changed: boolean;
  /** On the host: a guest's action for the dispatcher. */
  action: { actorId: string; action: GameAction } | null;
  /** On a guest: the host's state shows the room refusing it. */
  refused?: Refusal | null;
}

const unchanged = (state: RoomState): Step => ({ state, send: [], changed: false, action: null });

export const joinMessage = (peer: Peer): RoomMessage => ({
  type: 'JOIN',
  player: { id: peer.playerId, name: peer.playerName },
});

export const actionMessage = (peer: Peer, action: GameAction): RoomMessage => ({
  type: 'ACTION',
  playerId: peer.playerId,
  action,
});

export const lockMessage = (locked: boolean): RoomMessage => ({ type: 'ROOM_LOCK', locked });

/** The host's broadcast: the whole state to every device, then drawn here. A guest sends no state. */
export function broadcast(peer: Peer, state: RoomState): Step {
  if (!peer.isHost) return unchanged(state);
  return { state, send: [{ type: 'STATE_SYNC', state }], changed: true, action: null };
}

/** A socket opened: the host sends its state, a guest asks to join. */
export function onSocketOpen(peer: Peer, state: RoomState): Step {
  return peer.isHost ? broadcast(peer, state) : { ...unchanged(state), send: [joinMessage(peer)] };
}

/** A broker connection: the host sends its state; a guest waits for its subscription. */
export function onBrokerConnect(peer: Peer, state: RoomState): Step {
  return peer.isHost ? broadcast(peer, state) : unchanged(state);
}

/** A guest's subscription to the room's state is in place: it joins and asks for the state. */
export function onSubscribed(peer: Peer, state: RoomState): Step {
  if (peer.isHost) return unchanged(state);
  return { ...unchanged(state), send: [joinMessage(peer), { type: 'REQUEST_SYNC', playerId: peer.playerId }] };
}

export const isSeated = (state: RoomState, id: string): boolean => state.players.some((p) => p.id === id);

const isFull = (peer: Peer, state: RoomState): boolean => state.players.length >= peer.playerLimit(state.gameType);

function admits(peer: Peer, state: RoomState, id: string): boolean {
  return !isSeated(state, id) && !state.locked && !isFull(peer, state);
}

/** A guest missing from a state the host has sent (an empty one is the guest's own: nothing came yet). */
const isAbsentGuest = (peer: Peer, state: RoomState): boolean =>
  !peer.isHost && state.players.length > 0 && !isSeated(state, peer.playerId);

/** Why a room takes nobody new. */
export type Refusal = 'locked' | 'full';

/**
 * Why the host's state refuses this guest: it is absent from a room that is
 * locked or full, and has not been seated in this visit; else null. A guest
 * the host seated once keeps its seat whatever a state says: any device on
 * the relay can send one, and the host never takes a seat away.
 */
export function refusalOf(peer: Peer, state: RoomState, seatedOnce: boolean): Refusal | null {
  if (seatedOnce || !isAbsentGuest(peer, state)) return null;
  if (state.locked) return 'locked';
  return isFull(peer, state) ? 'full' : null;
}

/** How often an absent guest repeats its JOIN, at most. */
export const REJOIN_INTERVAL_MS = 3000;

export interface Rejoin {
  /** The JOIN to send now, if one is due. */
  send: RoomMessage[];
  /** When to decide again, in ms from now; null once there is nothing to wait for. */
  checkInMs: number | null;
}

/**
 * A guest absent from a room that would take it (its JOIN lost, or the host's
 * room made again) joins again, at most every REJOIN_INTERVAL_MS from its last
 * JOIN, until it is seated or refused. One seated earlier in this visit joins
 * again whatever the state says of the lock or the head count: the host still
 * holds its seat and answers with its own state. `now` and `lastJoinAt` are in ms.
 */
export function rejoin(peer: Peer, state: RoomState, now: number, lastJoinAt: number | null, seatedOnce: boolean): Rejoin {
  if (!isAbsentGuest(peer, state) || !(seatedOnce || admits(peer, state, peer.playerId))) return { send: [], checkInMs: null };
  const waited = lastJoinAt === null ? Infinity : now - lastJoinAt;
  if (waited >= REJOIN_INTERVAL_MS || waited < 0) return { send: [joinMessage(peer)], checkInMs: REJOIN_INTERVAL_MS };
  return { send: [], checkInMs: REJOIN_INTERVAL_MS - waited };
}

/** One parsed message of any shape; `seatedOnce`: this guest has been seated in this visit. */
export function receive(peer: Peer, state: RoomState, message: unknown, seatedOnce = false): Step {
  if (!isRecord(message) || typeof message.type !== 'string') return unchanged(state);
  if (!peer.isHost) {
    // A guest takes the host's state whole and drops everything else it overhears.
    if (message.type !== 'STATE_SYNC' || !isRoomState(message.state)) return unchanged(state);
    const s = message.state;
    const next = { roomId: s.roomId, locked: s.locked, gameType: s.gameType, players: s.players, gameData: s.gameData ?? null };
    return { state: next, send: [], changed: true, action: null, refused: refusalOf(peer, next, seatedOnce) };
  }
  switch (message.type) {
    case 'JOIN': {
      const player = joiningPlayer(message);
      if (!player) return unchanged(state);
      // Admitted or not, everyone gets the whole state; a refused player finds itself absent.
      const next = admits(peer, state, player.id)
        ? { ...state, players: [...state.players, { id: player.id, name: player.name, isHost: false }] }
        : state;
      return broadcast(peer, next);
    }
    case 'REQUEST_SYNC':
      return broadcast(peer, state);
    case 'ACTION':
      // The host's own inputs never arrive as messages; a device outside the room has no say in it.
      if (
        !isPlayerId(message.playerId) ||
        message.playerId === peer.playerId ||
        !isSeated(state, message.playerId) ||
        !isGameAction(message.action)
      ) {
        return unchanged(state);
      }
      return { ...unchanged(state), action: { actorId: message.playerId, action: message.action } };
    default:
      // Its own STATE_SYNC and ROOM_LOCK come back on the LAN; nothing else is the host's to take.
      return unchanged(state);
  }
}

/** One received frame: text that does not parse as a message changes nothing. */
export function receiveText(peer: Peer, state: RoomState, text: unknown, seatedOnce = false): Step {
  const message = parseMessage(text);
  return message ? receive(peer, state, message, seatedOnce) : unchanged(state);
}
