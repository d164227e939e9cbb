// The page's one room client: holds this device's copy of the room state and
// runs the protocol's steps over one transport, handing the guests' inputs to
// the host's dispatcher.
import {
  actionMessage,
  admission,
  broadcast,
  closedTo,
  joinSent,
  lockMessage,
  noJoinYet,
  onBrokerConnect,
  onSocketOpen,
  onSubscribed,
  receiveText,
  stateHeard,
  type JoinWatch,
  type Peer,
  type Refusal,
  type Step,
} from './protocol';
import { ConnectionWatch } from './connection-watch';
import { openLanSocket, type SocketMaker } from './transports/lan-socket';
import { openMqttLink } from './transports/mqtt-link';
import type { LinkEvents, RoomLink } from './transports/room-link';
import { initialRoomState, type GameAction, type GameType, type RoomMessage, type RoomState } from './types';
import { brokerList, isRelayAddress, isValidWanRoomId, relayUrl } from './wan-address';

export interface WanConfig {
  serverAddr?: string;
  token?: string;
  [field: string]: unknown;
}

export interface RoomClientOptions {
  playerId: string;
  playerName: string;
  isHost: boolean;
  /** Players the room admits while `gameType` runs, the host included. */
  playerLimit: (gameType: GameType) => number;
  transportMode?: string;
  wanConfig?: WanConfig | null;
  onStateChange: (state: RoomState) => void;
  /** Also called, with `connected`, when the connection comes to count as lost. */
  onConnectionChange: (open: boolean) => void;
  /** The room's WebSocket closed or failed before it ever opened. */
  onConnectFailed?: () => void;
  /** A guest: the host's answer to its JOIN leaves it out of a room locked or full. */
  onRefused?: (reason: Refusal) => void;
  /** Opens the WebSocket of LAN and relay rooms; the browser's own unless a test hands one in. */
  openSocket?: SocketMaker;
}

function pageIsSecure(): boolean {
  return typeof location !== 'undefined' && location.protocol === 'https:';
}

export class RoomClient {
  readonly playerId: string;
  readonly playerName: string;
  readonly isHost: boolean;
  readonly transportMode: string;
  readonly wanConfig: WanConfig;
  onStateChange: (state: RoomState) => void;
  onConnectionChange: (open: boolean) => void;
  onConnectFailed: () => void;
  onRefused: ((reason: Refusal) => void) | null;
  onPlayerActionAsHost: ((actorId: string, action: GameAction) => void) | null = null;
  state: RoomState = initialRoomState();
  connected = false;
  private readonly watch = new ConnectionWatch(() => this.onConnectionChange(this.connected));
  private peer: Peer;
  private readonly openSocket: SocketMaker | undefined;
  private link: RoomLink | null = null;
  /**
   * A guest's latest state heard, which may shut it out; `state` keeps the
   * last one that did not, so the table is never one it has no seat at.
   */
  private heard: RoomState = this.state;
  /** A guest's latest JOIN, what has come since, and the timer of its next decision. */
  private joinWatch: JoinWatch = noJoinYet;
  private rejoinTimer: ReturnType<typeof setTimeout> | null = null;
  /** A guest the host has turned away: it sends nothing more. */
  private turnedAway = false;

  constructor(options: RoomClientOptions) {
    this.playerId = options.playerId;
    this.playerName = options.playerName;
    this.isHost = options.isHost;
    this.transportMode = options.transportMode ?? 'lan';
    this.wanConfig = options.wanConfig ?? {};
    this.onStateChange = options.onStateChange;
    this.onConnectionChange = options.onConnectionChange;
    this.onConnectFailed = options.onConnectFailed ?? (() => {});
    this.onRefused = options.onRefused ?? null;
    this.openSocket = options.openSocket;
    this.peer = { playerId: this.playerId, playerName: this.playerName, isHost: this.isHost, playerLimit: options.playerLimit };
  }

  /** The transport has not opened in time, or closed and stayed closed: the room frame says so. */
  get connectionLost(): boolean {
    return this.watch.lost;
  }

  connect(target: unknown): void {
    this.disconnect();
    this.peer = { ...this.peer, roomId: undefined };
    this.heard = this.state;
    this.joinWatch = noJoinYet;
    this.turnedAway = false;
    this.watch.start();
    const text = String(target ?? '').trim();
    if (this.transportMode === 'wan') this.connectWan(text);
    else this.link = openLanSocket(text, this.events(), this.openSocket);
  }

  broadcastState(): void {
    this.apply(broadcast(this.peer, this.state));
  }

  sendAction(action: GameAction): void {
    if (this.isHost) {
      this.onPlayerActionAsHost?.(this.playerId, action);
      return;
    }
    this.write(actionMessage(this.peer, action));
  }

  setLocked(locked: boolean): void {
    if (!this.isHost) return;
    this.state.locked = !!locked;
    this.write(lockMessage(this.state.locked));
    this.broadcastState();
  }

  /** Ends the transport at once; sends nothing and reports no connection change. */
  disconnect(): void {
    this.link?.close();
    this.link = null;
    this.connected = false;
    this.watch.stop();
    this.stopRejoin();
  }

  /** One received frame; nothing a peer sends may escape. */
  receiveText(text: unknown): void {
    try {
      this.apply(receiveText(this.peer, this.state, text));
    } catch (err) {
      console.error('room message dropped', err);
    }
  }

  private apply(step: Step): void {
    if (!this.isHost) {
      this.applyAsGuest(step);
      return;
    }
    // The host's record stays one object: reducers and their timers hold it.
    if (step.state !== this.state) Object.assign(this.state, step.state);
    for (const message of step.send) this.write(message);
    if (step.action) this.onPlayerActionAsHost?.(step.action.actorId, step.action.action);
    if (step.changed) this.onStateChange(this.state);
  }

  /**
   * A state that shuts this guest out (a table it has no seat at, or a
   * forgery) counts only for the refusal rule: it is neither drawn nor kept
   * as the table the views read.
   */
  private applyAsGuest(step: Step): void {
    if (step.changed) {
      this.heard = step.state;
      this.joinWatch = stateHeard(this.peer, this.joinWatch, this.heard, Date.now());
    }
    for (const message of step.send) this.write(message);
    if (!step.changed) return;
    if (!closedTo(this.peer, this.heard)) {
      this.state = this.heard;
      this.onStateChange(this.state);
    }
    this.decideAdmission();
  }

  private write(message: RoomMessage): void {
    if (this.turnedAway) return;
    if (message.type === 'JOIN') this.joinWatch = joinSent(Date.now());
    this.link?.send(JSON.stringify(message));
  }

  /** A guest absent from the latest state joins again until seated, or is told the host turned it away; a closed transport ends it. */
  private decideAdmission(): void {
    this.stopRejoin();
    if (!this.connected || this.turnedAway) return;
    const next = admission(this.peer, this.heard, Date.now(), this.joinWatch);
    if (next.refused) {
      this.turnedAway = true;
      this.onRefused?.(next.refused);
      return;
    }
    for (const message of next.send) this.write(message);
    if (next.checkInMs !== null) this.rejoinTimer = setTimeout(() => this.decideAdmission(), next.checkInMs);
  }

  private stopRejoin(): void {
    if (this.rejoinTimer !== null) clearTimeout(this.rejoinTimer);
    this.rejoinTimer = null;
  }

  private events(): LinkEvents {
    const opened = (step: (peer: Peer, state: RoomState) => Step) => {
      this.connected = true;
      this.watch.opened();
      this.onConnectionChange(true);
      this.apply(step(this.peer, this.state));
    };
    return {
      socketOpened: () => opened(onSocketOpen),
      brokerConnected: () => opened(onBrokerConnect),
      subscribed: () => this.apply(onSubscribed(this.peer, this.state)),
      heartbeat: () => this.broadcastState(),
      text: (data) => this.receiveText(data),
      closed: () => {
        this.connected = false;
        this.watch.closed();
        this.onConnectionChange(false);
      },
      neverOpened: () => this.onConnectFailed(),
    };
  }

  private connectWan(roomId: string): void {
    if (!roomId || !isValidWanRoomId(roomId)) return;
    this.state.roomId = roomId;
    this.peer = { ...this.peer, roomId };
    const addr = String(this.wanConfig.serverAddr ?? '').trim();
    const token = String(this.wanConfig.token ?? '').trim();
    if (isRelayAddress(addr)) {
      this.link = openLanSocket(relayUrl(addr, roomId, token), this.events(), this.openSocket);
      return;
    }
    this.link = openMqttLink(
      {
        roomId,
        brokers: brokerList(addr, pageIsSecure()),
        token,
        playerId: this.playerId,
        isHost: this.isHost,
      },
      this.events(),
    );
  }
}
