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
  /**
   * A guest's room on the internet roads: the one its invitation names, for
   * the whole visit. Unset on the LAN, where the socket is the room.
   */
  roomId?: string;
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

/** Why this state would not take this guest, who is missing from it; null where it would, or the guest is in it. */
export function closedTo(peer: Peer, state: RoomState): Refusal | null {
  if (!isAbsentGuest(peer, state)) return null;
  if (state.locked) return 'locked';
  return isFull(peer, state) ? 'full' : null;
}

/** How long a guest waits for the answer to its JOIN, and so how often it repeats one, at most. */
export const REJOIN_INTERVAL_MS = 3000;

/**
 * What a guest has heard since its latest JOIN. Any device on the relay can
 * send a state, but the host answers every JOIN with its own, so only the
 * states that follow a JOIN together say whether the host seated the guest.
 */
export interface JoinWatch {
  /** When the latest JOIN went, in ms; null before the first. */
  sentAt: number | null;
  /** A state came within REJOIN_INTERVAL_MS of that JOIN: the host has had time to answer. */
  answered: boolean;
  /** A state since that JOIN listed this guest. */
  listed: boolean;
}

export const noJoinYet: JoinWatch = { sentAt: null, answered: false, listed: false };

export const joinSent = (now: number): JoinWatch => ({ sentAt: now, answered: false, listed: false });

/** A state reached this guest at `now`. */
export function stateHeard(peer: Peer, watch: JoinWatch, state: RoomState, now: number): JoinWatch {
  if (watch.sentAt === null) return watch;
  const inTime = now - watch.sentAt < REJOIN_INTERVAL_MS;
  return {
    sentAt: watch.sentAt,
    answered: watch.answered || inTime,
    listed: watch.listed || isSeated(state, peer.playerId),
  };
}

export interface Admission {
  /** The JOIN to send now, if one is due. */
  send: RoomMessage[];
  /** When to decide again, in ms from now; null once there is nothing to wait for. */
  checkInMs: number | null;
  /** The host has turned this guest away: it is to be told, and to send nothing more. */
  refused: Refusal | null;
}

const settled = (refused: Refusal | null = null): Admission => ({ send: [], checkInMs: null, refused });

/**
 * A guest absent from the latest state joins again, at most every
 * REJOIN_INTERVAL_MS from its last JOIN, whatever that state says of the lock
 * or the head count (its JOIN lost, the host's room made again, or a state
 * forged by another device). It takes a refusal only from the host's answer
 * to its own JOIN: REJOIN_INTERVAL_MS after that JOIN, states have come and
 * none has listed it, and the latest leaves it out of a room that is locked
 * or full. `now` is in ms.
 */
export function admission(peer: Peer, state: RoomState, now: number, watch: JoinWatch): Admission {
  if (!isAbsentGuest(peer, state)) return settled();
  const waited = watch.sentAt === null ? Infinity : now - watch.sentAt;
  if (waited >= 0 && waited < REJOIN_INTERVAL_MS) return { send: [], checkInMs: REJOIN_INTERVAL_MS - waited, refused: null };
  const closed = closedTo(peer, state);
  // A clock set back says nothing of the last JOIN's wait: join afresh.
  if (closed && waited >= REJOIN_INTERVAL_MS && watch.answered && !watch.listed) return settled(closed);
  return { send: [joinMessage(peer)], checkInMs: REJOIN_INTERVAL_MS, refused: null };
}

/** One parsed message of any shape. */
export function receive(peer: Peer, state: RoomState, message: unknown): Step {
  if (!isRecord(message) || typeof message.type !== 'string') return unchanged(state);
  if (!peer.isHost) {
    // A guest takes the host's state whole and drops everything else it overhears.
    if (message.type !== 'STATE_SYNC' || !isRoomState(message.state)) return unchanged(state);
    const s = message.state;
    // A state of another room (or of none) is not this guest's: a stray text like any other.
    if (peer.roomId !== undefined && s.roomId !== peer.roomId) return unchanged(state);
    const next = { roomId: s.roomId, locked: s.locked, gameType: s.gameType, players: s.players, gameData: s.gameData ?? null };
    return { state: next, send: [], changed: true, action: null };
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
export function receiveText(peer: Peer, state: RoomState, text: unknown): Step {
  const message = parseMessage(text);
  return message ? receive(peer, state, message) : unchanged(state);
}
